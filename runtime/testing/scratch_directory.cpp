/*
 * Gives a test a directory of its own on the real disk and moves whole files in and out as
 * strings. Files are opened in binary, so the bytes compare exactly.
 */
#include "runtime/testing/scratch_directory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace rt::testing {

namespace fs = std::filesystem;

namespace {

fs::path MakeDirectory(std::string_view tag) {
  std::string pattern = (fs::temp_directory_path() / ("zelmora-" + std::string(tag) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view tag) : path_(MakeDirectory(tag)) {}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error_code form does not throw on a file system error, which in a destructor would end the
  // test run.
  fs::remove_all(path_, ignored);
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const fs::path& path, std::string_view contents) {
  // A bare file name has no parent to make.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // Closed before the check, so that an error in the final flush is seen.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

FileTree FilesBelow(const fs::path& dir) {
  FileTree tree;
  if (!fs::exists(dir)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), dir).string()] = ReadWholeFile(entry.path());
  }
  return tree;
}

}  // namespace rt::testing
