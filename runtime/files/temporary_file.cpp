#include "runtime/files/temporary_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "runtime/base/cleanup.h"
#include "runtime/files/filesystem.h"

namespace rt {

namespace {

constexpr std::string_view kMarker = ".tmp-";

std::atomic<unsigned long> temp_counter{0};

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The part before ".tmp-<pid>-<n>", or npos when the name has no such end.
size_t StemEnd(std::string_view name) {
  const size_t marker = name.rfind(kMarker);
  if (marker == std::string_view::npos || name.size() < 2 || name[0] != '.') {
    return std::string_view::npos;
  }
  const std::string_view numbers = name.substr(marker + kMarker.size());
  const size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
      !AllDigits(numbers.substr(dash + 1))) {
    return std::string_view::npos;
  }
  return marker;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  const size_t end = StemEnd(name);
  return end != std::string_view::npos && end > 1;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view target_name) {
  const size_t end = StemEnd(name);
  return end != std::string_view::npos && name.substr(1, end - 1) == target_name;
}

TemporaryFile::~TemporaryFile() { Discard(); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept { *this = std::move(other); }

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fs_ = other.fs_;
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    writer_ = std::move(other.writer_);
    written_ = other.written_;
    replaced_mode_ = other.replaced_mode_;
    cleanup_slot_ = other.cleanup_slot_;
    other.fs_ = nullptr;
    other.cleanup_slot_ = -1;
  }
  return *this;
}

int RemoveLeftoverTemporaries(FileSystem& fs, const std::string& dir, std::string* failed) {
  std::vector<FileInfo> entries;
  if (fs.ListNames(dir, &entries) != 0) return 0;
  return RemoveLeftoverTemporaries(fs, dir, entries, failed);
}

int RemoveLeftoverTemporaries(FileSystem& fs, const std::string& dir,
                              const std::vector<FileInfo>& entries, std::string* failed) {
  for (const FileInfo& entry : entries) {
    if (entry.is_directory || entry.is_special || !IsTemporaryName(entry.name)) continue;
    const std::string path = dir + "/" + entry.name;
    const int error = fs.RemoveLeftover(path);
    // Held by a program at work, gone meanwhile, or a link: not a leftover.
    if (error == 0 || error == EBUSY || error == ENOENT || error == ELOOP) continue;
    if (failed != nullptr) *failed = path;
    return error;
  }
  return 0;
}

int TemporaryFile::Create(FileSystem& fs, const std::string& target) {
  FileInfo old;
  const bool exists = fs.Stat(target, &old) == 0;
  return Create(fs, target, exists ? &old : nullptr);
}

int TemporaryFile::Create(FileSystem& fs, const std::string& target, const FileInfo* replaced) {
  Discard();
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const bool replaces = replaced != nullptr && !replaced->is_directory;

  std::unique_ptr<WritableFile> writer;
  std::string path;
  int error = EEXIST;
  {
    // No signal between the creation and the registration, or the
    // temporary would outlive the process.
    DeferredSignals deferred;
    for (int attempt = 0; attempt < 1000 && error == EEXIST; ++attempt) {
      path = dir + "." + name + std::string(kMarker) + std::to_string(::getpid()) + "-" +
             std::to_string(++temp_counter);
      error = fs.Create(path, &writer);
    }
    if (error != 0) return error;
    fs_ = &fs;
    path_ = std::move(path);
    target_ = target;
    writer_ = std::move(writer);
    cleanup_slot_ = RegisterTempFile(path_);
  }
  written_ = false;
  replaced_mode_ = replaces ? replaced->mode : writer_->CreatedMode() & 0666;
  if (replaces) {
    // A file system that cannot hold the bits (a FAT stick) refuses them;
    // the contents matter more than the mode there.
    const int mode_error = writer_->SetMode(replaced->mode);
    if (mode_error != 0 && mode_error != EPERM && mode_error != EOPNOTSUPP &&
        mode_error != EINVAL) {
      Discard();
      return mode_error;
    }
  }
  return 0;
}

int TemporaryFile::Write(std::string_view data) {
  if (!writer_ || written_) return EBADF;
  int error = writer_->Append(data);
  if (error == 0) error = writer_->Sync();
  const int close_error = writer_->Close();
  if (error == 0) error = close_error;
  written_ = true;  // closed, whatever the outcome: never closed again
  return error;
}

int TemporaryFile::WriteCopy(ReadableFile& source, const FileInfo& copied) {
  if (!writer_ || written_) return EBADF;
  int error = writer_->AppendFrom(source);
  if (error == 0) {
    writer_->KeepAttributes(copied.mode & replaced_mode_ & 0777, copied.mtime, copied.mtime_nsec);
    error = writer_->Sync();
  }
  const int close_error = writer_->Close();
  if (error == 0) error = close_error;
  written_ = true;
  return error;
}

int TemporaryFile::Rename() {
  if (fs_ == nullptr || !written_) return EBADF;
  const int error = fs_->Rename(path_, target_);
  if (error == 0) Release();
  return error;
}

int TemporaryFile::Discard() {
  if (fs_ == nullptr) return 0;
  const int closed = writer_ && !written_ ? writer_->Close() : 0;
  const int removed = fs_->Remove(path_);
  Release();
  return closed != 0 ? closed : removed;
}

void TemporaryFile::Keep() {
  if (writer_ && !written_) writer_->Close();
  Release();
}

void TemporaryFile::Release() {
  ReleaseTempFile(cleanup_slot_);
  cleanup_slot_ = -1;
  writer_.reset();  // the hold goes with it
  written_ = false;
  fs_ = nullptr;
}

}  // namespace rt
