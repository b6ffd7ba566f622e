#pragma once
// A directory of one test's own: made under the temporary directory (TMPDIR,
// else /tmp) with a name that no other run can have (mkdtemp), and removed
// with everything in it at the end, whether the test passed or not.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tests {

class ScratchDirectory {
 public:
  // `tag` tells whose directory it is: zelmora-<tag>-XXXXXX.
  explicit ScratchDirectory(std::string_view tag) : path_(Make(tag)) {}
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static std::filesystem::path Make(std::string_view tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("zelmora-" + std::string(tag) + "-XXXXXX"))
            .string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
    return pattern;
  }

  std::filesystem::path path_;
};

}  // namespace tests
