#include "runtime/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace rt {

namespace {

class RealWritableFile : public WritableFile {
 public:
  explicit RealWritableFile(int fd) : fd_(fd) {}
  ~RealWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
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
  int Sync() override {
    if (fd_ < 0) return EBADF;
    return ::fsync(fd_) == 0 ? 0 : errno;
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
  return info;
}

std::string LastName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

int RealFileSystem::List(const std::string& dir, std::vector<FileInfo>* out) {
  const std::string d = dir.empty() ? "." : dir;
  DIR* stream = ::opendir(d.c_str());
  if (stream == nullptr) return errno;
  std::vector<FileInfo> entries;
  while (true) {
    errno = 0;
    const struct dirent* entry = ::readdir(stream);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(stream), entry->d_name, &st, 0) != 0) {
      // A dangling link or an entry removed meanwhile: listed as a file.
      FileInfo info;
      info.name = name;
      entries.push_back(std::move(info));
      continue;
    }
    entries.push_back(InfoOf(name, st));
  }
  const int error = errno;
  ::closedir(stream);
  if (error != 0) return error;
  std::sort(entries.begin(), entries.end(),
            [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  *out = std::move(entries);
  return 0;
}

int RealFileSystem::Stat(const std::string& path, FileInfo* out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  *out = InfoOf(LastName(path), st);
  return 0;
}

int RealFileSystem::ReadAll(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  std::string data;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0) break;
    data.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  *out = std::move(data);
  return 0;
}

int RealFileSystem::Create(const std::string& path, std::unique_ptr<WritableFile>* out) {
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  *out = std::make_unique<RealWritableFile>(fd);
  return 0;
}

int RealFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RealFileSystem::Remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int RealFileSystem::FreeBytes(const std::string& dir, std::uint64_t* out) {
  struct statvfs st;
  if (::statvfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return errno;
  *out = static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
  return 0;
}

int RealFileSystem::Canonical(const std::string& path, std::string* out) {
  char* resolved = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (resolved == nullptr) return errno;
  *out = resolved;
  ::free(resolved);
  return 0;
}

namespace {

// Counts Append, Sync and Close through the FaultyFileSystem that made it.
class FaultyWritableFile : public WritableFile {
 public:
  FaultyWritableFile(FaultyFileSystem& fs, std::unique_ptr<WritableFile> inner)
      : fs_(fs), inner_(std::move(inner)) {}
  int Append(std::string_view data) override {
    if (int error = fs_.Count()) return error;
    return inner_->Append(data);
  }
  int Sync() override {
    if (int error = fs_.Count()) return error;
    return inner_->Sync();
  }
  int Close() override {
    if (int error = fs_.Count()) {
      inner_->Close();  // the descriptor is released all the same
      return error;
    }
    return inner_->Close();
  }
  // Never fails, so it is not counted.
  void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) override {
    inner_->KeepAttributes(mode, mtime, mtime_nsec);
  }

 private:
  FaultyFileSystem& fs_;
  std::unique_ptr<WritableFile> inner_;
};

}  // namespace

int FaultyFileSystem::Count() {
  ++count_;
  if (fail_at_ > 0 && count_ == fail_at_) {
    failed_ = true;
    return error_;
  }
  return 0;
}

int FaultyFileSystem::List(const std::string& dir, std::vector<FileInfo>* out) {
  return inner_.List(dir, out);
}

int FaultyFileSystem::Stat(const std::string& path, FileInfo* out) {
  return inner_.Stat(path, out);
}

int FaultyFileSystem::ReadAll(const std::string& path, std::string* out) {
  return inner_.ReadAll(path, out);
}

int FaultyFileSystem::Create(const std::string& path, std::unique_ptr<WritableFile>* out) {
  if (int error = Count()) return error;
  std::unique_ptr<WritableFile> inner;
  if (int error = inner_.Create(path, &inner)) return error;
  *out = std::make_unique<FaultyWritableFile>(*this, std::move(inner));
  return 0;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int error = Count()) return error;
  return inner_.Rename(from, to);
}

int FaultyFileSystem::Remove(const std::string& path) {
  if (int error = Count()) return error;
  return inner_.Remove(path);
}

int FaultyFileSystem::FreeBytes(const std::string& dir, std::uint64_t* out) {
  return inner_.FreeBytes(dir, out);
}

int FaultyFileSystem::Canonical(const std::string& path, std::string* out) {
  return inner_.Canonical(path, out);
}

}  // namespace rt
