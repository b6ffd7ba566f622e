#include "runtime/testing/faulty_filesystem.h"

#include <utility>

namespace rt {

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
  int AppendFrom(ReadableFile& source) override {
    if (int error = fs_.Count()) return error;
    return inner_->AppendFrom(source);
  }
  int Sync() override {
    if (int error = fs_.Count()) return error;
    return inner_->Sync();
  }
  int SetMode(std::uint32_t mode) override { return inner_->SetMode(mode); }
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
  std::uint32_t CreatedMode() const override { return inner_->CreatedMode(); }

 private:
  FaultyFileSystem& fs_;
  std::unique_ptr<WritableFile> inner_;
};

}  // namespace

int FaultyFileSystem::Count() {
  ++count_;
  const bool fails = fault_ == Fault::kOnce ? count_ == fail_at_ : count_ >= fail_at_;
  if (fail_at_ > 0 && fails) {
    failed_ = true;
    return error_;
  }
  return 0;
}

int FaultyFileSystem::List(const std::string& dir, std::vector<FileInfo>* out) {
  return inner_.List(dir, out);
}

int FaultyFileSystem::ListNames(const std::string& dir, std::vector<FileInfo>* out) {
  return inner_.ListNames(dir, out);
}

int FaultyFileSystem::OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) {
  return inner_.OpenRead(path, out);
}

int FaultyFileSystem::Stat(const std::string& path, FileInfo* out) {
  return inner_.Stat(path, out);
}

int FaultyFileSystem::ReadAll(const std::string& path, std::string* out, std::uint64_t limit) {
  return inner_.ReadAll(path, out, limit);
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

int FaultyFileSystem::MakeDirectory(const std::string& path) {
  if (int error = Count()) return error;
  return inner_.MakeDirectory(path);
}

int FaultyFileSystem::RemoveDirectory(const std::string& path) {
  if (int error = Count()) return error;
  return inner_.RemoveDirectory(path);
}

int FaultyFileSystem::RemoveLeftover(const std::string& path) {
  if (int error = Count()) return error;
  return inner_.RemoveLeftover(path);
}

int FaultyFileSystem::CheckWritable(const std::string& dir) { return inner_.CheckWritable(dir); }

int FaultyFileSystem::FreeBytes(const std::string& dir, std::uint64_t* out) {
  return inner_.FreeBytes(dir, out);
}

int FaultyFileSystem::SyncDirectory(const std::string& dir) {
  if (int error = Count()) return error;
  return inner_.SyncDirectory(dir);
}

int FaultyFileSystem::Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) {
  return inner_.Lock(path, wait, out);
}

int FaultyFileSystem::Canonical(const std::string& path, std::string* out) {
  return inner_.Canonical(path, out);
}

}  // namespace rt
