// A test driver, not part of the suite: the diet analysis run in the current
// directory on the real disk, killed by SIGKILL just before its k-th change
// to the disk (k from the command line; 0 never). Without a kill it reports
// the number of changes a whole run makes on standard error, so that a test
// can kill a run at every one of them.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "dietscan/dietscan.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/display/keyboard.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/display/screen.h"

namespace {

long changes = 0;
long kill_at = 0;

void Change() {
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

// The changes a FaultyFileSystem counts, in the same order.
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
  int SyncDirectory(const std::string& dir) override {
    Change();
    return inner().SyncDirectory(dir);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  kill_at = std::atol(argv[1]);
  rt::RealFileSystem real;
  KillingFileSystem fs(real);
  const std::string root = std::filesystem::current_path().string();
  rt::Screen screen;
  std::istringstream keys;
  rt::ScriptedKeyboard keyboard(keys);
  rt::NoPacer pacer;
  int status;
  {
    rt::Files files(fs, root);
    rt::Runtime runtime{screen, keyboard, fs, files, pacer, root};
    status = rt::RunProgram(runtime, std::cerr, "dietscan",
                            [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
  }
  std::cerr << "changes " << changes << "\n";
  return status;
}
