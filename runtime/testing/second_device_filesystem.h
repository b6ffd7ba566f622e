#pragma once
// A file system for tests that shows one folder at a second path under a
// device of its own, as an overlay mount whose upper layer is the folder, a
// FUSE mount of it or a share of it looped back over the network do: what
// lies below `mount_point` is what lies below `target`, every change made
// there lands in `target`, and every identity found there carries another
// device number (the inode numbers stay), so identity alone cannot tell the
// two paths apart from two folders of their own.

#include <string>
#include <utility>
#include <vector>

#include "runtime/files/filesystem.h"

namespace rt::testing {

class SecondDeviceFileSystem : public ForwardingFileSystem {
 public:
  // The device numbers of what is reached through the mount point are the
  // target's plus this.
  static constexpr std::uint64_t kDeviceOffset = 0x5ec0d;

  SecondDeviceFileSystem(FileSystem& inner, std::string mount_point, std::string target)
      : ForwardingFileSystem(inner), mount_(std::move(mount_point)), target_(std::move(target)) {}

  int List(const std::string& dir, std::vector<FileInfo>* out) override {
    const int error = inner().List(Inner(dir), out);
    if (error == 0 && Through(dir)) {
      for (FileInfo& info : *out) info.id.device += kDeviceOffset;
    }
    return error;
  }
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    return inner().ListNames(Inner(dir), out);
  }
  int Stat(const std::string& path, FileInfo* out) override {
    const int error = inner().Stat(Inner(path), out);
    if (error == 0 && Through(path)) out->id.device += kDeviceOffset;
    return error;
  }
  int ReadAll(const std::string& path, std::string* out, std::uint64_t limit = kNoLimit) override {
    return inner().ReadAll(Inner(path), out, limit);
  }
  int OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) override {
    return inner().OpenRead(Inner(path), out);
  }
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override {
    return inner().Create(Inner(path), out);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return inner().Rename(Inner(from), Inner(to));
  }
  int Remove(const std::string& path) override { return inner().Remove(Inner(path)); }
  int MakeDirectory(const std::string& path) override { return inner().MakeDirectory(Inner(path)); }
  int RemoveDirectory(const std::string& path) override {
    return inner().RemoveDirectory(Inner(path));
  }
  int RemoveLeftover(const std::string& path) override { return inner().RemoveLeftover(Inner(path)); }
  int CheckWritable(const std::string& dir) override { return inner().CheckWritable(Inner(dir)); }
  int FreeBytes(const std::string& dir, std::uint64_t* out) override {
    return inner().FreeBytes(Inner(dir), out);
  }
  int SyncDirectory(const std::string& dir) override { return inner().SyncDirectory(Inner(dir)); }
  int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) override {
    return inner().Lock(Inner(path), wait, out);
  }
  // A path through the mount point keeps it, as a mount's path does.
  int Canonical(const std::string& path, std::string* out) override {
    if (!Through(path)) return inner().Canonical(path, out);
    std::string found;
    if (const int error = inner().Canonical(Inner(path), &found); error != 0) return error;
    if (found == target_) {
      *out = mount_;
    } else if (found.starts_with(target_ + "/")) {
      *out = mount_ + found.substr(target_.size());
    } else {
      *out = found;  // ".." led out of the mount
    }
    return 0;
  }

 private:
  bool Through(const std::string& path) const {
    return path == mount_ || path.starts_with(mount_ + "/");
  }
  std::string Inner(const std::string& path) const {
    return Through(path) ? target_ + path.substr(mount_.size()) : path;
  }

  std::string mount_, target_;
};

}  // namespace rt::testing
