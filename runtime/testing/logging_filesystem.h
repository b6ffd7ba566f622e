#pragma once
// A file system that logs, in order, the operations that change the disk
// (those a FaultyFileSystem counts), so that the k-th entry names the k-th
// counted operation: the failed one included, when the log stands above the
// faulty disk.

#include <memory>
#include <string>
#include <vector>

#include "runtime/files/filesystem.h"

namespace rt::testing {

struct DiskOperation {
  std::string kind;  // create, append, sync, close, rename, remove, syncdir
  std::string path;  // the file it is on (for a rename, the source)
  std::string to;    // a rename's destination
  // "create PATH", "rename FROM -> TO".
  std::string Describe() const { return kind + " " + path + (to.empty() ? "" : " -> " + to); }
};

class LoggingFileSystem : public ForwardingFileSystem {
 public:
  explicit LoggingFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}
  const std::vector<DiskOperation>& log() const { return log_; }

  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int RemoveLeftover(const std::string& path) override;
  int SyncDirectory(const std::string& dir) override;

 private:
  std::vector<DiskOperation> log_;
};

}  // namespace rt::testing
