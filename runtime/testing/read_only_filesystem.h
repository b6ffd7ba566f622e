#pragma once
// A file system that another user may read but not change, as a directory
// without write permission is to a reader (tests run as root cannot make
// one): every change fails with EACCES, and a lock can be taken only on a
// lock file that is there already, as a file opened for reading is locked.

#include <string>

#include "runtime/files/filesystem.h"

namespace rt::testing {

class ReadOnlyFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Create(const std::string&, std::unique_ptr<WritableFile>*) override { return EACCES; }
  int Rename(const std::string&, const std::string&) override { return EACCES; }
  int Remove(const std::string&) override { return EACCES; }
  int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) override {
    FileInfo info;
    if (inner().Stat(path, &info) != 0) return EACCES;
    return ForwardingFileSystem::Lock(path, wait, out);
  }
};

}  // namespace rt::testing
