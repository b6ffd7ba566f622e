#pragma once
// The file system, reached only through this interface (host paths, "/"
// separated). RealFileSystem is the disk; the tests' doubles are in
// runtime/testing (MemoryFileSystem, FaultyFileSystem).
//
// Every operation returns 0 on success or an errno value. Two values carry
// a meaning of their own: kNotAFile for a path that names a pipe, a device
// or a socket where a file is to be read, and EFBIG for a file larger than
// the reader takes.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/failure.h"

namespace rt {

// No limit on the bytes ReadAll takes.
inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// What a file or directory is, whatever path leads to it: two paths with
// the same identity (a symbolic link, a bind mount, the same disk mounted
// twice, a hard link) reach one file.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct FileInfo {
  std::string name;  // the last component
  bool is_directory = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch, local file time
  std::int64_t mtime_nsec = 0;  // and the nanoseconds within that second
  std::uint32_t mode = 0644;    // permission bits
  bool is_special = false;      // a device, pipe or socket: neither file nor directory
  bool is_link = false;         // listed as a symbolic link (the rest is of its target)
  FileId id;                    // filled in by Stat and List (not by ListNames)
};

// A file open for reading, from its start.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `size` bytes; *got 0 at the end of the file.
  virtual int Read(char* buffer, std::size_t size, std::size_t* got) = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual int Append(std::string_view data) = 0;
  // Appends the rest of `source`, in chunks of constant memory (by the
  // kernel where it can copy between the two files itself).
  virtual int AppendFrom(ReadableFile& source);
  // Flushes to stable storage.
  virtual int Sync() = 0;
  // Sets the permission bits exactly (the creation mask does not apply),
  // before the file is written: a replacement takes the bits of the file
  // it replaces from its creation on.
  virtual int SetMode(std::uint32_t mode) = 0;
  virtual int Close() = 0;
  // Gives the file these permission bits and modification time, after its
  // last Append. Best effort: a disk that holds no permission bits (a FAT
  // stick) keeps what it can, and the file is whole all the same.
  virtual void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) = 0;
  // The permission bits the file was created with: 0666 narrowed by the
  // process's creation mask (umask), as the file system applied it.
  virtual std::uint32_t CreatedMode() const = 0;
};

// An exclusive lock held until it is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The entries of a directory (without "." and ".."), sorted by name bytes.
  virtual int List(const std::string& dir, std::vector<FileInfo>* out) = 0;
  // The same entries with their names and kinds alone (directory, special,
  // link; symbolic links followed for the kind), as the directory itself
  // tells them: no entry is looked at one by one unless the directory
  // cannot say. Size, time and bits are not filled in.
  virtual int ListNames(const std::string& dir, std::vector<FileInfo>* out) = 0;
  virtual int Stat(const std::string& path, FileInfo* out) = 0;
  // Reads a whole regular file: a directory is EISDIR, a pipe or a device
  // kNotAFile (found without waiting for a writer), and a file of more than
  // `limit` bytes EFBIG. The file is read into the room *out already has.
  // An error found before reading (no file, not a regular file, over the
  // limit) leaves *out as it was; one while reading leaves it empty.
  virtual int ReadAll(const std::string& path, std::string* out, std::uint64_t limit = kNoLimit) = 0;
  // Opens a regular file for reading: a directory is EISDIR, a pipe or a
  // device kNotAFile (found without waiting for a writer).
  virtual int OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) = 0;
  // Creates a new file; fails with EEXIST when the path exists. The file is
  // held while its WritableFile lives (after its Close too), in this
  // process and against every other: RemoveLeftover leaves it alone.
  virtual int Create(const std::string& path, std::unique_ptr<WritableFile>* out) = 0;
  // Renames over an existing file atomically.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // Creates a new, empty directory (EEXIST when the path exists), and
  // removes an empty one (ENOTEMPTY otherwise).
  virtual int MakeDirectory(const std::string& path) = 0;
  virtual int RemoveDirectory(const std::string& path) = 0;
  // Removes a file left behind: the regular file at `path` (a symbolic link
  // is not followed, and is ELOOP) unless a program holds it (see Create),
  // or whether one does cannot be seen (a file of another user that this
  // process may not open): then EBUSY, and the file stays.
  virtual int RemoveLeftover(const std::string& path) = 0;
  // 0 when this process may create and remove files in the directory `dir`;
  // otherwise why not (EACCES, EROFS, ENOENT, ENOTDIR).
  virtual int CheckWritable(const std::string& dir) = 0;
  virtual int FreeBytes(const std::string& dir, std::uint64_t* out) = 0;
  // Flushes a directory's entries (renames, removals) to stable storage.
  virtual int SyncDirectory(const std::string& dir) = 0;
  // Takes the exclusive lock of the file at `path`, creating the file when
  // it is missing; releasing the lock removes the file. With wait false, a
  // lock held elsewhere is EWOULDBLOCK; with wait true the call waits for it.
  // The last name is never followed: a symbolic link there, or anything but
  // a regular file, is kNotALockFile. A lock file that cannot be opened for
  // writing (another user's) is locked through reading.
  virtual int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) = 0;
  // The path of an existing file or directory with every symbolic link,
  // "." and ".." resolved.
  virtual int Canonical(const std::string& path, std::string* out) = 0;
};

// Paths below `base` (a host directory, normally the suite's) are reached
// from a descriptor of that directory, so the kernel does not walk the
// directories above it again for every file; any other path as it is.
class RealFileSystem : public FileSystem {
 public:
  explicit RealFileSystem(std::string base = std::string());
  ~RealFileSystem() override;
  RealFileSystem(const RealFileSystem&) = delete;
  RealFileSystem& operator=(const RealFileSystem&) = delete;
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

 private:
  // A path as the *at system calls take it: a directory descriptor and the
  // rest of the path.
  struct Where {
    int dir;
    const char* path;
  };
  Where Locate(const std::string& path) const;
  std::string base_;  // ends in "/"
  int base_fd_ = -1;
};

// Passes every operation to another file system; a base for wrappers that
// watch or change only some operations.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
  int List(const std::string& dir, std::vector<FileInfo>* out) override {
    return inner_.List(dir, out);
  }
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    return inner_.ListNames(dir, out);
  }
  int Stat(const std::string& path, FileInfo* out) override { return inner_.Stat(path, out); }
  int ReadAll(const std::string& path, std::string* out, std::uint64_t limit = kNoLimit) override {
    return inner_.ReadAll(path, out, limit);
  }
  int OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) override {
    return inner_.OpenRead(path, out);
  }
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override {
    return inner_.Create(path, out);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  int Remove(const std::string& path) override { return inner_.Remove(path); }
  int MakeDirectory(const std::string& path) override { return inner_.MakeDirectory(path); }
  int RemoveDirectory(const std::string& path) override { return inner_.RemoveDirectory(path); }
  int RemoveLeftover(const std::string& path) override { return inner_.RemoveLeftover(path); }
  int CheckWritable(const std::string& dir) override { return inner_.CheckWritable(dir); }
  int FreeBytes(const std::string& dir, std::uint64_t* out) override {
    return inner_.FreeBytes(dir, out);
  }
  int SyncDirectory(const std::string& dir) override { return inner_.SyncDirectory(dir); }
  int Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) override {
    return inner_.Lock(path, wait, out);
  }
  int Canonical(const std::string& path, std::string* out) override {
    return inner_.Canonical(path, out);
  }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace rt
