#pragma once
// A file system that fails a chosen change to the disk, for the
// fault-injection tests of every folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/files/filesystem.h"

namespace rt {

// Passes every operation to `inner`, counting the operations that change
// the disk (Create, Append or AppendFrom, Sync, Close, Rename, Remove or
// RemoveLeftover, MakeDirectory, RemoveDirectory, SyncDirectory), and fails
// the fail_at-th of them (from 1; 0 never) with
// `error` (ENOSPC, EIO) without passing it on. Reading operations and locks
// are never failed. A disk that stops dead fails that change and every
// later one: what is on it is what a crash at that step would leave.
class FaultyFileSystem : public FileSystem {
 public:
  enum class Fault { kOnce, kStopDead };
  FaultyFileSystem(FileSystem& inner, long fail_at, int error, Fault fault = Fault::kOnce)
      : inner_(inner), fail_at_(fail_at), error_(error), fault_(fault) {}
  long operations() const { return count_; }
  bool failed() const { return failed_; }

  int List(const std::string& dir, std::vector<FileInfo>* out) override;
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override;
  int Stat(const std::string& path, FileInfo* out) override;
  int ReadAll(const std::string& path, std::string* out, std::uint64_t limit = kNoLimit) override;
  int OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) override;
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
  int RemoveLeftover(const std::string& path) override;
  int CheckWritable(const std::string& dir) override;
  int FreeBytes(const std::string& dir, std::uint64_t* out) override;
  int SyncDirectory(const std::string& dir) override;
  int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) override;
  int Canonical(const std::string& path, std::string* out) override;

  // Counts one operation; gives the error to return, or 0 to pass it on.
  int Count();

 private:
  FileSystem& inner_;
  long fail_at_;
  int error_;
  Fault fault_;
  long count_ = 0;
  bool failed_ = false;
};

}  // namespace rt
