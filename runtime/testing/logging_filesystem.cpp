/*
 * Puts an entry in one shared log and then passes the call to the wrapped file system, in that
 * order, so that a call that fails is logged too. Create hands out its file inside a LoggedFile
 * that refers to the same vector, so work on several open files appears in the order it was done.
 * The file system must therefore outlive the files it created.
 */
#include "runtime/testing/logging_filesystem.h"

namespace rt::testing {

namespace {

class LoggedFile : public WritableFile {
 public:
  LoggedFile(std::vector<DiskOperation>& log, std::string path, std::unique_ptr<WritableFile> inner)
      : log_(log), path_(std::move(path)), inner_(std::move(inner)) {}
  int Append(std::string_view data) override {
    log_.push_back({"append", path_, ""});
    return inner_->Append(data);
  }
  int AppendFrom(ReadableFile& source) override {
    log_.push_back({"append", path_, ""});
    return inner_->AppendFrom(source);
  }
  int Sync() override {
    log_.push_back({"sync", path_, ""});
    return inner_->Sync();
  }
  // Passed on without an entry: one here would shift the numbers of those after it.
  int SetMode(std::uint32_t mode) override { return inner_->SetMode(mode); }
  int Close() override {
    log_.push_back({"close", path_, ""});
    return inner_->Close();
  }
  void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) override {
    inner_->KeepAttributes(mode, mtime, mtime_nsec);
  }
  std::uint32_t CreatedMode() const override { return inner_->CreatedMode(); }

 private:
  std::vector<DiskOperation>& log_;
  std::string path_;
  std::unique_ptr<WritableFile> inner_;
};

}  // namespace

int LoggingFileSystem::Create(const std::string& path, std::unique_ptr<WritableFile>* out) {
  log_.push_back({"create", path, ""});
  std::unique_ptr<WritableFile> file;
  // On failure *out stays as it was, while the create entry remains in the log.
  if (int error = inner().Create(path, &file)) return error;
  *out = std::make_unique<LoggedFile>(log_, path, std::move(file));
  return 0;
}

int LoggingFileSystem::Rename(const std::string& from, const std::string& to) {
  log_.push_back({"rename", from, to});
  return inner().Rename(from, to);
}

int LoggingFileSystem::SyncDirectory(const std::string& dir) {
  log_.push_back({"syncdir", dir, ""});
  return inner().SyncDirectory(dir);
}

int LoggingFileSystem::Remove(const std::string& path) {
  log_.push_back({"remove", path, ""});
  return inner().Remove(path);
}

int LoggingFileSystem::RemoveLeftover(const std::string& path) {
  // Logged with the same kind as Remove, so the log does not tell the two apart.
  log_.push_back({"remove", path, ""});
  return inner().RemoveLeftover(path);
}

}  // namespace rt::testing
