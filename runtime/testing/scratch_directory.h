#pragma once
// Host files for tests: a directory of one test's own, and whole files read,
// written and listed below it.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace rt::testing {

// A directory made under the temporary directory (TMPDIR, else /tmp) with a
// name no other run can have (mkdtemp), removed with everything in it at
// the end, whether the test passed or not.
class ScratchDirectory {
 public:
  // `tag` tells whose directory it is: zelmora-<tag>-XXXXXX.
  explicit ScratchDirectory(std::string_view tag);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every regular file below a directory: relative path -> contents.
using FileTree = std::map<std::string, std::string>;

// The whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// The file holds exactly `contents` afterwards (its folders made); throws
// std::runtime_error when it cannot be written.
void WriteWholeFile(const std::filesystem::path& path, std::string_view contents);
// Every regular file below `dir`, none when `dir` does not exist.
FileTree FilesBelow(const std::filesystem::path& dir);

}  // namespace rt::testing
