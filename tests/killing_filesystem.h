#pragma once
// For the crash drivers (test programs, not part of the suite): a file
// system that kills its own process by SIGKILL just before its k-th change
// to the disk (k from 1; 0 never), counting the changes a FaultyFileSystem
// counts, in the same order.

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "runtime/files/filesystem.h"

namespace crash_driver {

inline long changes = 0;
inline long kill_at = 0;

inline void Change() {
  if (++changes == kill_at) kill(getpid(), SIGKILL);
}

class KillingFile : public rt::WritableFile {
 public:
  explicit KillingFile(std::unique_ptr<rt::WritableFile> inner) : inner_(std::move(inner)) {}
  int Append(std::string_view data) override {
    Change();
    return inner_->Append(data);
  }
  int Sync() override {
    Change();
    return inner_->Sync();
  }
  int SetMode(std::uint32_t mode) override { return inner_->SetMode(mode); }
  int Close() override {
    Change();
    return inner_->Close();
  }
  void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) override {
    inner_->KeepAttributes(mode, mtime, mtime_nsec);
  }
  std::uint32_t CreatedMode() const override { return inner_->CreatedMode(); }

 private:
  std::unique_ptr<rt::WritableFile> inner_;
};

class KillingFileSystem : public rt::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Create(const std::string& path, std::unique_ptr<rt::WritableFile>* out) override {
    Change();
    std::unique_ptr<rt::WritableFile> file;
    if (int error = inner().Create(path, &file)) return error;
    *out = std::make_unique<KillingFile>(std::move(file));
    return 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    Change();
    return inner().Rename(from, to);
  }
  int Remove(const std::string& path) override {
    Change();
    return inner().Remove(path);
  }
  int RemoveLeftover(const std::string& path) override {
    Change();
    return inner().RemoveLeftover(path);
  }
  int MakeDirectory(const std::string& path) override {
    Change();
    return inner().MakeDirectory(path);
  }
  int RemoveDirectory(const std::string& path) override {
    Change();
    return inner().RemoveDirectory(path);
  }
  int SyncDirectory(const std::string& dir) override {
    Change();
    return inner().SyncDirectory(dir);
  }
};

}  // namespace crash_driver
