#pragma once
// A file system for tests of guards over the real disk: it passes every
// operation on, but refuses each change (creating, renaming, removing,
// locking) of a name in a directory that does not lie in the test's scratch
// directory, decided by identity along the directory's parents, and fails
// the test that tried it. A guard that a change breaks then fails its test, never the
// machine: nothing outside the scratch directory is ever formatted, copied
// onto or removed, whatever drive folder a case names.

#include <string>
#include <vector>

#include "runtime/files/file_identity.h"
#include "runtime/files/filesystem.h"

namespace rt::testing {

class ScratchOnlyFileSystem : public ForwardingFileSystem {
 public:
  // `scratch`: the test's own directory, which must exist.
  ScratchOnlyFileSystem(FileSystem& inner, const std::string& scratch);

  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int RemoveLeftover(const std::string& path) override;
  int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) override;

  // The changes refused so far ("remove /x").
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  // False (the change refused, the test failed) for a path outside.
  bool Allowed(const char* change, const std::string& path);
  FileId scratch_;
  std::vector<std::string> refused_;
};

}  // namespace rt::testing
