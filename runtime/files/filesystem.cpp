#include "runtime/files/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdlib>

namespace rt {

constexpr std::size_t kCopyChunk = 64 * 1024;

int WritableFile::AppendFrom(ReadableFile& source) {
  const auto buffer = std::make_unique<char[]>(kCopyChunk);
  for (;;) {
    std::size_t got = 0;
    if (const int error = source.Read(buffer.get(), kCopyChunk, &got); error != 0) return error;
    if (got == 0) return 0;
    if (const int error = Append(std::string_view(buffer.get(), got)); error != 0) return error;
  }
}

namespace {

class RealReadableFile : public ReadableFile {
 public:
  explicit RealReadableFile(int fd) : fd_(fd) {}
  ~RealReadableFile() override { ::close(fd_); }
  int Read(char* buffer, std::size_t size, std::size_t* got) override {
    for (;;) {
      const ssize_t read = ::read(fd_, buffer, size);
      if (read >= 0) {
        *got = static_cast<std::size_t>(read);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Holds the file (an flock on it) through a second descriptor of the same
// open file, so that the hold lasts past Close until the writer goes.
class RealWritableFile : public WritableFile {
 public:
  RealWritableFile(int fd, int hold_fd, std::uint32_t created_mode)
      : fd_(fd), hold_fd_(hold_fd), created_mode_(created_mode) {}
  ~RealWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (hold_fd_ >= 0) ::close(hold_fd_);
  }
  std::uint32_t CreatedMode() const override { return created_mode_; }
  int Append(std::string_view data) override {
    if (fd_ < 0) return EBADF;
    while (!data.empty()) {
      const ssize_t written = ::write(fd_, data.data(), data.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
  }
  // Between two files of the disk the kernel copies the bytes itself; where
  // it cannot (another file system, an old kernel), they go through a
  // buffer of constant size.
  int AppendFrom(ReadableFile& source) override {
    if (fd_ < 0) return EBADF;
    auto* real = dynamic_cast<RealReadableFile*>(&source);
    while (real != nullptr) {
      const ssize_t copied = ::copy_file_range(real->fd(), nullptr, fd_, nullptr, 1 << 30, 0);
      if (copied == 0) return 0;
      if (copied > 0) continue;
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EPERM) {
        return errno;
      }
      real = nullptr;  // the offsets stand where the kernel stopped
    }
    return WritableFile::AppendFrom(source);
  }
  int Sync() override {
    if (fd_ < 0) return EBADF;
    return ::fsync(fd_) == 0 ? 0 : errno;
  }
  int SetMode(std::uint32_t mode) override {
    if (fd_ < 0) return EBADF;
    return ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0 ? 0 : errno;
  }
  int Close() override {
    if (fd_ < 0) return EBADF;
    const int fd = fd_;
    fd_ = -1;  // closed even when close reports an error: never retried
    return ::close(fd) == 0 ? 0 : errno;
  }
  void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) override {
    if (fd_ < 0) return;
    (void)::fchmod(fd_, static_cast<mode_t>(mode & 07777));
    const struct timespec times[2] = {{0, UTIME_OMIT},
                                      {static_cast<time_t>(mtime), static_cast<long>(mtime_nsec)}};
    (void)::futimens(fd_, times);
  }

 private:
  int fd_;
  int hold_fd_;
  std::uint32_t created_mode_;
};

FileInfo InfoOf(std::string name, const struct stat& st) {
  FileInfo info;
  info.name = std::move(name);
  info.is_directory = S_ISDIR(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  info.mtime_nsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  info.is_special = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
  info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return info;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// flock, tried again when a signal cuts it short.
int FlockOf(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

std::string LastName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Whether the open `fd` is a regular file (0) or why not (EISDIR,
// kNotAFile, or the errno of fstat); its status in *st.
int CheckRegular(int fd, struct stat* st) {
  if (::fstat(fd, st) != 0) return errno;
  if (S_ISDIR(st->st_mode)) return EISDIR;
  if (!S_ISREG(st->st_mode)) return kNotAFile;
  return 0;
}

}  // namespace

namespace {

// The entries of `dir`, sorted by name bytes. With `details` every entry is
// looked at (size, time, bits); without, only where the directory does not
// tell an entry's kind, and for symbolic links, whose kind is their target's.
int ReadDirectory(int at, const char* dir, bool details, std::vector<FileInfo>* out) {
  const int fd = ::openat(at, dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* stream = ::fdopendir(fd);
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  std::vector<FileInfo> entries;
  while (true) {
    errno = 0;
    const struct dirent* entry = ::readdir(stream);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(::dirfd(stream), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
      }
    }
    FileInfo info;
    info.name = name;
    if (details || type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st;
      // A dangling link or an entry removed meanwhile is listed as a file.
      if (::fstatat(::dirfd(stream), entry->d_name, &st, 0) == 0) info = InfoOf(name, st);
    } else {
      info.is_directory = type == DT_DIR;
      info.is_special = type != DT_DIR && type != DT_REG;
    }
    info.is_link = type == DT_LNK;
    entries.push_back(std::move(info));
  }
  const int error = errno;
  ::closedir(stream);
  if (error != 0) return error;
  std::sort(entries.begin(), entries.end(),
            [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  *out = std::move(entries);
  return 0;
}

}  // namespace

RealFileSystem::RealFileSystem(std::string base) : base_(std::move(base)) {
  if (base_.empty()) return;
  base_fd_ = ::open(base_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (base_.back() != '/') base_ += '/';
}

RealFileSystem::~RealFileSystem() {
  if (base_fd_ >= 0) ::close(base_fd_);
}

RealFileSystem::Where RealFileSystem::Locate(const std::string& path) const {
  if (path.empty()) return {AT_FDCWD, "."};
  if (base_fd_ >= 0 && path.size() > base_.size() && path.compare(0, base_.size(), base_) == 0) {
    return {base_fd_, path.c_str() + base_.size()};
  }
  return {AT_FDCWD, path.c_str()};
}

int RealFileSystem::List(const std::string& dir, std::vector<FileInfo>* out) {
  const Where at = Locate(dir);
  return ReadDirectory(at.dir, at.path, true, out);
}

int RealFileSystem::ListNames(const std::string& dir, std::vector<FileInfo>* out) {
  const Where at = Locate(dir);
  return ReadDirectory(at.dir, at.path, false, out);
}

int RealFileSystem::Stat(const std::string& path, FileInfo* out) {
  struct stat st;
  const Where at = Locate(path);
  if (::fstatat(at.dir, at.path, &st, 0) != 0) return errno;
  *out = InfoOf(LastName(path), st);
  return 0;
}

int RealFileSystem::ReadAll(const std::string& path, std::string* out, std::uint64_t limit) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer forever.
  const Where at = Locate(path);
  const int fd = ::openat(at.dir, at.path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int error = CheckRegular(fd, &st);
  if (error == 0 && static_cast<std::uint64_t>(st.st_size) > limit) error = EFBIG;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  // Read straight into the caller's text, in the room it already has: its
  // size is known, and one byte more is asked for. A read that gives
  // exactly the size has the whole file as it stood when it was opened: no
  // further read is needed to find its end. A file that grew since is read
  // on to its new end. No copy through a buffer.
  const size_t expected = static_cast<size_t>(st.st_size);
  std::string& data = *out;
  // A text without the room is given exactly the file's (growing it would
  // round its room up to twice the old one).
  if (data.capacity() < expected + 1) std::string().swap(data);
  data.resize(expected + 1);
  size_t size = 0;
  while (true) {
    if (size == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(fd, data.data() + size, data.size() - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    size += static_cast<size_t>(got);
    // A file that grows while it is read is held to the limit all the same.
    if (size > limit) {
      error = EFBIG;
      break;
    }
    if (size == expected && data.size() == expected + 1) break;
  }
  ::close(fd);
  data.resize(error == 0 ? size : 0);
  return error;
}

int RealFileSystem::OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer forever.
  const Where at = Locate(path);
  const int fd = ::openat(at.dir, at.path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (const int error = CheckRegular(fd, &st); error != 0) {
    ::close(fd);
    return error;
  }
  // O_NONBLOCK changes nothing for a regular file: it may stay.
  *out = std::make_unique<RealReadableFile>(fd);
  return 0;
}

int RealFileSystem::Create(const std::string& path, std::unique_ptr<WritableFile>* out) {
  const Where at = Locate(path);
  // A sweep of leftovers (RemoveLeftover) that locked the new file between
  // its creation and its hold has removed the name: the file is made again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Open for reading too: a file system that keeps flock as a byte-range
    // lock (NFS) takes a shared one only on a readable descriptor.
    const int fd = ::openat(at.dir, at.path, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    struct stat st;
    // A file system without flock holds nothing; the file is written all the same.
    (void)FlockOf(fd, LOCK_SH);
    if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    const int hold_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    *out = std::make_unique<RealWritableFile>(fd, hold_fd,
                                              static_cast<std::uint32_t>(st.st_mode & 07777));
    return 0;
  }
  return EEXIST;
}

int RealFileSystem::Rename(const std::string& from, const std::string& to) {
  const Where old_at = Locate(from);
  const Where new_at = Locate(to);
  return ::renameat(old_at.dir, old_at.path, new_at.dir, new_at.path) == 0 ? 0 : errno;
}

int RealFileSystem::Remove(const std::string& path) {
  const Where at = Locate(path);
  return ::unlinkat(at.dir, at.path, 0) == 0 ? 0 : errno;
}

int RealFileSystem::MakeDirectory(const std::string& path) {
  const Where at = Locate(path);
  return ::mkdirat(at.dir, at.path, 0777) == 0 ? 0 : errno;
}

int RealFileSystem::RemoveDirectory(const std::string& path) {
  const Where at = Locate(path);
  return ::unlinkat(at.dir, at.path, AT_REMOVEDIR) == 0 ? 0 : errno;
}

int RealFileSystem::RemoveLeftover(const std::string& path) {
  const Where at = Locate(path);
  const int fd = ::openat(at.dir, at.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Whether a program holds a file that this process may not open cannot
  // be seen: it counts as held.
  if (fd < 0) return errno == EACCES ? EBUSY : errno;
  struct stat st;
  int error = CheckRegular(fd, &st);
  if (error == 0) {
    error = FlockOf(fd, LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK) error = EBUSY;
  }
  // The name still leads to the file locked: one put in its place meanwhile
  // is not judged by this lock.
  struct stat now;
  if (error == 0 && ::fstatat(at.dir, at.path, &now, AT_SYMLINK_NOFOLLOW) != 0) error = errno;
  if (error == 0 && !SameFile(now, st)) error = EBUSY;
  if (error == 0 && ::unlinkat(at.dir, at.path, 0) != 0) error = errno;
  ::close(fd);
  return error;
}

int RealFileSystem::CheckWritable(const std::string& dir) {
  const Where at = Locate(dir);
  return ::faccessat(at.dir, at.path, W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int RealFileSystem::FreeBytes(const std::string& dir, std::uint64_t* out) {
  struct statvfs st;
  if (::statvfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return errno;
  *out = static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
  return 0;
}

int RealFileSystem::SyncDirectory(const std::string& dir) {
  const Where at = Locate(dir);
  const int fd = ::openat(at.dir, at.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  // File systems that cannot flush a directory by itself flush it with
  // its files; there is nothing more to do.
  if (error == EINVAL || error == EROFS) error = 0;
  ::close(fd);
  return error;
}

namespace {

class RealFileLock : public FileLock {
 public:
  RealFileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // The file goes while the lock is still held; a run waiting on it finds
  // the name gone and locks a new file (see Lock).
  ~RealFileLock() override {
    ::unlink(path_.c_str());
    ::close(fd_);
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

int RealFileSystem::Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) {
  while (true) {
    // O_NONBLOCK: a pipe put in the lock file's place does not hold the
    // open. O_NOFOLLOW: a link in its place, dangling or not, never makes
    // or locks a file elsewhere.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    // Reading is enough to lock: a lock file of another user stays usable.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return errno == ELOOP || errno == EISDIR ? kNotALockFile : errno;
    struct stat st;
    int error = CheckRegular(fd, &st);
    if (error == EISDIR || error == kNotAFile) error = kNotALockFile;
    if (error == 0) {
      error = FlockOf(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
      if (error == EAGAIN) error = EWOULDBLOCK;
    }
    if (error != 0) {
      ::close(fd);
      return error;
    }
    // Locked the file the name still leads to, not one its last holder
    // removed meanwhile.
    struct stat now;
    if (::lstat(path.c_str(), &now) == 0 && SameFile(now, st)) {
      *out = std::make_unique<RealFileLock>(fd, path);
      return 0;
    }
    ::close(fd);
  }
}

int RealFileSystem::Canonical(const std::string& path, std::string* out) {
  char* resolved = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (resolved == nullptr) return errno;
  *out = resolved;
  ::free(resolved);
  return 0;
}

}  // namespace rt
