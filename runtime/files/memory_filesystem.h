#pragma once
// A file system held in memory, for fuzzing and fast tests: whole suites are
// built without touching the disk. Paths are "/"-separated host paths; "/"
// always exists. A capacity (bytes of file data in all) makes a full disk.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "runtime/files/filesystem.h"

namespace rt {

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(std::uint64_t capacity = UINT64_MAX) : capacity_(capacity) {}

  // Test setup: a directory and its parents; a file (its parents made).
  void AddDirectory(const std::string& path);
  void AddFile(const std::string& path, std::string contents);
  // The contents of a file, or nullptr when there is none.
  const std::string* Contents(const std::string& path) const;
  // Every file path, sorted.
  std::map<std::string, std::string> Files() const;

  int List(const std::string& dir, std::vector<FileInfo>* out) override;
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    return List(dir, out);
  }
  int Stat(const std::string& path, FileInfo* out) override;
  int ReadAll(const std::string& path, std::string* out, std::uint64_t limit = kNoLimit) override;
  // The reader holds the contents as they were when it was opened, as an
  // open descriptor keeps a replaced file.
  int OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) override;
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
  int FreeBytes(const std::string& dir, std::uint64_t* out) override;
  int SyncDirectory(const std::string& dir) override;
  // Locks held through this file system; waiting for one held here would
  // never end and is EDEADLK.
  int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) override;
  // There are no links here: "." and ".." are resolved by name.
  int Canonical(const std::string& path, std::string* out) override;

 private:
  struct Node {
    bool is_directory = false;
    std::string data;
    std::uint32_t mode = 0644;
    std::int64_t mtime = 0, mtime_nsec = 0;
  };
  static FileInfo InfoOf(std::string name, const Node& node);
  class Writer;
  class HeldLock;
  static std::string Normal(const std::string& path);
  static std::string Parent(const std::string& path);
  int CheckParent(const std::string& path) const;
  std::uint64_t Used() const;

  std::map<std::string, Node> nodes_{{"/", Node{true, {}, 0755}}};
  // Shared with the locks handed out, which may outlive the file system.
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
  std::uint64_t capacity_;
};

}  // namespace rt
