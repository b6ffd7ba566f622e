#pragma once
// A file system held in memory, for fuzzing and fast tests: whole suites are
// built without touching the disk. Paths are "/"-separated host paths; "/"
// always exists. A capacity (bytes of file data in all) makes a full disk.
//
// Every file and directory has an identity of its own (FileInfo::id). A
// directory can be given a second path (Bind, as a bind mount or a disk
// mounted twice does), and a folder can be made read-only (as a read-only
// medium): the guards that decide by identity are tried here without a
// mount.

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
  // Makes the directory `mount_point` (made when missing; not "/") a second
  // path of the existing directory `target`: what lies below either is the
  // same file, with the same identity. As on a disk, ".." of the mount
  // point leads to the mount point's parent, and Canonical keeps the path.
  void Bind(const std::string& mount_point, const std::string& target);
  // Every change below `dir` (through any path) fails with EROFS.
  void MakeReadOnly(const std::string& dir);
  // The creation mask new files are made with (022 unless set).
  void SetCreationMask(std::uint32_t mask) { creation_mask_ = mask & 0777; }
  // The contents of a file, or nullptr when there is none.
  const std::string* Contents(const std::string& path) const;
  // The permission bits of a file or directory (0 when there is none).
  std::uint32_t Mode(const std::string& path) const;
  // Every file path, sorted (the files below a bound folder once, by their
  // own path).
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
  int RemoveLeftover(const std::string& path) override;
  int CheckWritable(const std::string& dir) override;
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
    std::uint64_t inode = 0;
  };
  static FileInfo InfoOf(std::string name, const Node& node);
  class Writer;
  class HeldLock;
  static std::string Normal(const std::string& path);
  static std::string Parent(const std::string& path);
  // The path of the node a path leads to: Normal, with every bound mount
  // point replaced by its target.
  std::string Key(const std::string& path) const;
  Node& Make(const std::string& key, Node node);
  // Rename of a folder and everything below it (keys).
  int RenameDirectory(const std::string& from, const std::string& to);
  int CheckParent(const std::string& key) const;
  // EROFS for a key below a read-only folder, else 0.
  int CheckChangeable(const std::string& key) const;
  std::uint64_t Used() const;

  std::map<std::string, Node> nodes_{{"/", Node{true, {}, 0755, 0, 0, 1}}};
  std::map<std::string, std::string> binds_;  // mount point -> target, both Normal
  std::set<std::string> read_only_;           // keys of read-only folders
  std::uint64_t next_inode_ = 2;
  std::uint32_t creation_mask_ = 022;
  // Shared with the locks and writers handed out, which may outlive the
  // file system: the paths locked, the inodes held by writers.
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
  std::shared_ptr<std::multiset<std::uint64_t>> held_ =
      std::make_shared<std::multiset<std::uint64_t>>();
  std::uint64_t capacity_;
};

}  // namespace rt
