#pragma once
// The file system, reached only through this interface (host paths, "/"
// separated). RealFileSystem is the disk; FaultyFileSystem wraps another and
// fails a chosen operation, for fault-injection tests.
//
// Every operation returns 0 on success or an errno value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct FileInfo {
  std::string name;  // the last component
  bool is_directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch, local file time
  std::int64_t mtime_nsec = 0;  // and the nanoseconds within that second
  std::uint32_t mode = 0644;    // permission bits
  bool is_special = false;      // a device, pipe or socket: neither file nor directory
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual int Append(std::string_view data) = 0;
  // Flushes to stable storage.
  virtual int Sync() = 0;
  virtual int Close() = 0;
  // Gives the file these permission bits and modification time, after its
  // last Append. Best effort: a disk that holds no permission bits (a FAT
  // stick) keeps what it can, and the file is whole all the same.
  virtual void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The entries of a directory (without "." and ".."), sorted by name bytes.
  virtual int List(const std::string& dir, std::vector<FileInfo>* out) = 0;
  virtual int Stat(const std::string& path, FileInfo* out) = 0;
  virtual int ReadAll(const std::string& path, std::string* out) = 0;
  // Creates a new file; fails with EEXIST when the path exists.
  virtual int Create(const std::string& path, std::unique_ptr<WritableFile>* out) = 0;
  // Renames over an existing file atomically.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  virtual int FreeBytes(const std::string& dir, std::uint64_t* out) = 0;
  // The path of an existing file or directory with every symbolic link,
  // "." and ".." resolved.
  virtual int Canonical(const std::string& path, std::string* out) = 0;
};

class RealFileSystem : public FileSystem {
 public:
  int List(const std::string& dir, std::vector<FileInfo>* out) override;
  int Stat(const std::string& path, FileInfo* out) override;
  int ReadAll(const std::string& path, std::string* out) override;
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int FreeBytes(const std::string& dir, std::uint64_t* out) override;
  int Canonical(const std::string& path, std::string* out) override;
};

// Passes every operation to another file system; a base for wrappers that
// watch or change only some operations.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
  int List(const std::string& dir, std::vector<FileInfo>* out) override {
    return inner_.List(dir, out);
  }
  int Stat(const std::string& path, FileInfo* out) override { return inner_.Stat(path, out); }
  int ReadAll(const std::string& path, std::string* out) override {
    return inner_.ReadAll(path, out);
  }
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override {
    return inner_.Create(path, out);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  int Remove(const std::string& path) override { return inner_.Remove(path); }
  int FreeBytes(const std::string& dir, std::uint64_t* out) override {
    return inner_.FreeBytes(dir, out);
  }
  int Canonical(const std::string& path, std::string* out) override {
    return inner_.Canonical(path, out);
  }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

// Passes every operation to `inner`, counting the operations that change
// the disk (Create, Append, Sync, Close, Rename, Remove), and fails the
// fail_at-th of them (from 1; 0 never) with `error` (ENOSPC, EIO) without
// passing it on. Reading operations are never failed.
class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem(FileSystem& inner, long fail_at, int error)
      : inner_(inner), fail_at_(fail_at), error_(error) {}
  long operations() const { return count_; }
  bool failed() const { return failed_; }

  int List(const std::string& dir, std::vector<FileInfo>* out) override;
  int Stat(const std::string& path, FileInfo* out) override;
  int ReadAll(const std::string& path, std::string* out) override;
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int FreeBytes(const std::string& dir, std::uint64_t* out) override;
  int Canonical(const std::string& path, std::string* out) override;

  // Counts one operation; gives the error to return, or 0 to pass it on.
  int Count();

 private:
  FileSystem& inner_;
  long fail_at_;
  int error_;
  long count_ = 0;
  bool failed_ = false;
};

}  // namespace rt
