/*
 * Assembles a Runtime from in-memory screen and keys and a file system rooted, for the program, at
 * a scratch directory. Run sends a body through RunProgram, and the test then looks at the logs
 * and files it left.
 */
#include "runtime/testing/test_runtime.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace rt::testing {

namespace fs = std::filesystem;

// Binds a reference to real_fs_ before that member is constructed; the other constructor first
// uses it in its body, when the members exist.
TestRuntime::TestRuntime(std::string keys) : TestRuntime(std::move(keys), real_fs_) {}

TestRuntime::TestRuntime(std::string keys, FileSystem& fs)
    : dir_(scratch_.path().string()), keys_(std::move(keys)) {
  screen_.SetDisplay(&screen_log_);
  files_ = std::make_unique<Files>(fs, dir_);
  runtime_ = std::make_unique<Runtime>(Runtime{screen_, keyboard_, fs, *files_, pacer_, dir_});
}

TestRuntime::~TestRuntime() {
  // The Runtime was given *files_, so it goes first.
  runtime_.reset();
  files_.reset();
}

void TestRuntime::WriteFile(const std::string& relative, const std::string& contents) {
  WriteWholeFile(fs::path(dir_) / relative, contents);
}

std::string TestRuntime::ReadFile(const std::string& relative) const {
  std::ifstream in(fs::path(dir_) / relative, std::ios::binary);
  // Unlike ReadWholeFile, a missing file throws here and cannot pass for an empty one.
  if (!in) throw std::runtime_error("cannot read " + relative);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TestRuntime::Exists(const std::string& relative) const {
  return fs::exists(fs::path(dir_) / relative);
}

void TestRuntime::MakeDir(const std::string& relative) {
  fs::create_directories(fs::path(dir_) / relative);
}

std::vector<std::string> TestRuntime::ListAll() const {
  std::vector<std::string> all;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    // Directories are left out, so an empty one goes unseen.
    if (entry.is_regular_file()) all.push_back(entry.path().lexically_relative(dir_).string());
  }
  std::sort(all.begin(), all.end());
  return all;
}

int TestRuntime::Run(const std::function<void(Runtime&)>& body) {
  return RunProgram(*runtime_, err_, "test", body);
}

}  // namespace rt::testing
