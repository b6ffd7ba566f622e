#pragma once
// The files a report reads, noted as it reads them, and how each is told.

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "runtime/files/commit_record.h"
#include "runtime/files/filesystem.h"

namespace dietreport {

// Passes every operation on and notes the host path of every file read
// (whole or opened for reading).
class ReadsNoted : public rt::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int ReadAll(const std::string& path, std::string* out, std::uint64_t limit) override {
    read.insert(path);
    return ForwardingFileSystem::ReadAll(path, out, limit);
  }
  int OpenRead(const std::string& path, std::unique_ptr<rt::ReadableFile>* out) override {
    read.insert(path);
    return ForwardingFileSystem::OpenRead(path, out);
  }
  std::set<std::string> read;
};

// The DOS path of the host path `host` below the suite's directory `root`.
inline std::string DosFormOf(const std::string& root, const std::string& host) {
  std::string dos = rt::RelativeTo(root, host);
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

}  // namespace dietreport
