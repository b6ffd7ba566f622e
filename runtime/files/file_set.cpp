#include "runtime/files/file_set.h"

#include <cerrno>
#include <chrono>
#include <set>
#include <thread>

#include "runtime/base/cleanup.h"
#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/files/temporary_file.h"

namespace rt {

namespace {

// How long a lock held by another run is tried again before the wait is
// told on the screen: a moment, so that a run just ending goes unnoticed.
constexpr int kQuietLockTries = 10;
constexpr auto kQuietLockPause = std::chrono::milliseconds(50);

std::string DirOfHost(const std::string& host) {
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// Passes every operation on, but lists each directory once: for names
// looked up at one moment, before anything is changed, which one listing
// of their directory serves.
class ListingOnce : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    for (const Listed& listed : listed_) {
      if (listed.dir != dir) continue;
      if (listed.error == 0) *out = listed.entries;
      return listed.error;
    }
    Listed& listed = listed_.emplace_back();
    listed.dir = dir;
    listed.error = inner().ListNames(dir, &listed.entries);
    if (listed.error == 0) *out = listed.entries;
    return listed.error;
  }

 private:
  struct Listed {
    std::string dir;
    int error = 0;
    std::vector<FileInfo> entries;
  };
  std::vector<Listed> listed_;
};

}  // namespace

// An output closed while holding: whole and flushed under its temporary name.
struct FileSet::Held {
  std::string dos_path;
  TemporaryFile temp;
};

FileSet::FileSet(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

// The temporaries held and not committed remove themselves.
FileSet::~FileSet() { ReleaseLock(); }

void FileSet::ReleaseLock() {
  ReleaseTempFile(lock_slot_);
  lock_slot_ = -1;
  lock_.reset();
  guarded_ = false;
  dirs_.Forget();
}

int FileSet::Resolve(std::string_view dos_path, std::string* host,
                     std::optional<bool>* is_directory) {
  if (guarded_) return dirs_.Resolve(fs_, root_, dos_path, host, is_directory);
  *is_directory = std::nullopt;
  return ResolveDosPath(fs_, root_, dos_path, host);
}

std::string FileSet::DosFormOf(const std::string& host) const {
  std::string dos = RelativeTo(root_, host);
  if (dos.empty()) return host;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  return dos;
}

void FileSet::Hold(std::string dos_path, TemporaryFile temp) {
  held_.push_back(Held{std::move(dos_path), std::move(temp)});
}

bool FileSet::FindGuardPaths(std::string_view lock_dos_path, std::string_view record_dos_path,
                             std::string* lock_host) {
  record_dos_path_ = std::string(record_dos_path);
  std::optional<bool> is_directory;
  // The directories found from here on are taken as found until the lock
  // is released: while a run holds it, the suite's directories keep their
  // names (DosDirectories).
  // The two names are looked up at one moment: a directory listed for
  // one (a name not as written) serves the other.
  guarded_ = true;
  ListingOnce once(fs_);
  if (dirs_.Resolve(once, root_, lock_dos_path, lock_host, &is_directory) != 0 ||
      dirs_.Resolve(once, root_, record_dos_path, &record_host_, &is_directory) != 0) {
    ReleaseLock();
    return false;  // a directory that does not exist: nothing there to guard
  }
  return true;
}

void FileSet::GuardCommits(std::string_view lock_dos_path, std::string_view record_dos_path,
                           CommitTargets targets, const std::function<void()>& on_wait,
                           CommitTargets removable) {
  targets_ = std::move(targets);
  removable_ = std::move(removable);
  std::string lock_host;
  if (!FindGuardPaths(lock_dos_path, record_dos_path, &lock_host)) return;
  if (!TakeLock(lock_host, std::string(lock_dos_path), on_wait)) return;
  FinishLastCommit();
}

FileSet::ReadGuard FileSet::GuardReads(std::string_view lock_dos_path,
                                       std::string_view record_dos_path, CommitTargets targets,
                                       const std::function<void()>& on_wait, std::string* why,
                                       CommitTargets removable) {
  targets_ = std::move(targets);
  removable_ = std::move(removable);
  std::string lock_host;
  if (!FindGuardPaths(lock_dos_path, record_dos_path, &lock_host)) return ReadGuard::kUnlocked;
  FileInfo info;
  const auto pending = [&] { return fs_.Stat(record_host_, &info) == 0; };
  if (!TakeLock(lock_host, std::string(lock_dos_path), on_wait)) {
    if (!pending()) return ReadGuard::kUnlocked;
    const std::string dir = DirOfHost(lock_host);
    *why = DosFormOf(dir) + ": " + CauseOf(fs_.CheckWritable(dir));
    return ReadGuard::kBeingReplaced;
  }
  if (!pending()) return ReadGuard::kLocked;
  RecoveryFailure failure;
  const int error = RecoverCommit(fs_, root_, record_host_, targets_, &failure, removable_);
  if (error == EBADMSG) FailRefusedRecord(failure);
  // A failure after the record went (a leftover temporary that stays) has
  // left the set whole all the same.
  if (error == 0 || !pending()) return ReadGuard::kLocked;
  *why = DosFormOf(failure.host) + ": " + CauseOf(error);
  return ReadGuard::kBeingReplaced;
}

bool FileSet::TakeLock(const std::string& lock_host, const std::string& lock_dos_path,
                       const std::function<void()>& on_wait) {
  // Held, the lock file may go on a signal as it goes at the release. A
  // quick try creates the file and registers it in one step that a signal
  // cannot cut in two (it would leave the file behind); only the wait for
  // another run's lock, on a file that run made, stays open to signals.
  const auto try_lock = [&] {
    DeferredSignals deferred;
    const int tried = fs_.Lock(lock_host, false, &lock_);
    if (tried == 0) lock_slot_ = RegisterTempFile(lock_host);
    return tried;
  };
  int error = try_lock();
  for (int tries = 1; error == EWOULDBLOCK && tries < kQuietLockTries; ++tries) {
    std::this_thread::sleep_for(kQuietLockPause);
    error = try_lock();
  }
  if (error == EWOULDBLOCK) {
    if (on_wait) on_wait();
    error = fs_.Lock(lock_host, true, &lock_);
    if (error == 0) lock_slot_ = RegisterTempFile(lock_host);
  }
  if (error == 0) return true;
  ReleaseLock();
  // Where nothing can be written, nothing will be replaced: no lock is
  // needed. Anywhere else a run without the lock could replace files
  // another run is replacing.
  if (fs_.CheckWritable(DirOfHost(lock_host)) != 0) return false;
  Fail("cannot lock", lock_dos_path, CauseOf(error));
}

void FileSet::FinishLastCommit() {
  RecoveryFailure failure;
  const int error = RecoverCommit(fs_, root_, record_host_, targets_, &failure, removable_);
  if (error == EBADMSG) FailRefusedRecord(failure);
  if (error != 0) {
    Fail("cannot finish the last replacement of", DosFormOf(failure.host), CauseOf(error));
  }
}

void FileSet::FailRefusedRecord(const RecoveryFailure& failure) {
  std::string cause = "the commit record is damaged";
  if (failure.stray_is_no_file) {
    cause = "the commit record's temporary " + DosFormOf(HostBelow(root_, failure.stray)) +
            " is no regular file";
  } else if (!failure.stray.empty()) {
    cause = "the commit record names " + DosFormOf(HostBelow(root_, failure.stray)) +
            ", which is no file this program replaces beside it";
  }
  Fail("cannot finish the last replacement of", record_dos_path_,
       cause + "; nothing was changed (look at the files it names, then remove it)");
}

void FileSet::ReleaseGuard() { ReleaseLock(); }

void FileSet::HoldOutputs() { holding_ = true; }

void FileSet::RemoveInCommit(std::string_view dos_path) {
  const std::string path(dos_path);
  std::string host;
  std::optional<bool> is_directory;
  const int error = Resolve(dos_path, &host, &is_directory);
  if (error == ENOTDIR) return;  // a path that leads nowhere: nothing to remove
  if (error != 0) Fail("cannot remove", path, CauseOf(error));
  FileInfo info;
  if (const int missing = fs_.Stat(host, &info); missing == ENOENT || missing == ENOTDIR) return;
  if (info.is_directory) Fail("cannot remove", path, CauseOf(EISDIR));
  // What a record may name: a file of its directory that the guard allows.
  if (!record_host_.empty()) {
    const size_t slash = host.rfind('/');
    const std::string_view name = std::string_view(host).substr(slash + 1);
    if (host.substr(0, slash) != DirOfHost(record_host_) || !removable_ || !removable_(name)) {
      Fail("cannot remove", path, "it is not a file this program replaces");
    }
  }
  if (!holding_) {
    if (int removed = fs_.Remove(host); removed != 0 && removed != ENOENT) {
      Fail("cannot remove", path, CauseOf(removed));
    }
    return;
  }
  removals_.push_back(std::move(host));
}

void FileSet::CommitOutputs() {
  std::vector<Held> held = std::move(held_);
  held_.clear();
  std::vector<std::string> removals = std::move(removals_);
  removals_.clear();
  holding_ = false;
  // A signal waits until the set is replaced, or known to stay old: one
  // that came between two renames would leave some files new, the rest old.
  DeferredSignals deferred;

  const auto remove = [this](const std::string& host) {
    const int error = fs_.Remove(host);
    if (error != 0 && error != ENOENT) Fail("cannot remove", DosFormOf(host), CauseOf(error));
  };
  if (record_host_.empty()) {
    for (Held& file : held) {
      if (int error = file.temp.Rename()) Fail("cannot write", file.dos_path, CauseOf(error));
    }
    for (const std::string& host : removals) remove(host);
    return;
  }

  // Until the record is in place and flushed, the set stays old.
  std::vector<CommitEntry> entries;
  std::set<std::string> dirs;
  for (const Held& file : held) {
    entries.push_back({RelativeTo(root_, file.temp.path()), RelativeTo(root_, file.temp.target())});
    dirs.insert(DirOfHost(file.temp.target()));
  }
  for (const std::string& host : removals) {
    entries.push_back({"", RelativeTo(root_, host)});
    dirs.insert(DirOfHost(host));
  }
  // A record the next start would refuse is never written.
  std::string stray;
  if (!NamesOnlyTargets(entries, RelativeTo(root_, record_host_), targets_, &stray, removable_)) {
    Fail("cannot write", DosFormOf(HostBelow(root_, stray)),
         "not a file this program replaces beside " + record_dos_path_);
  }
  const std::string record_dir = DirOfHost(record_host_);
  TemporaryFile record;
  int error = record.Create(fs_, record_host_);
  if (error == 0) error = record.Write(EncodeCommitRecord(entries));
  if (error == 0) error = record.Rename();
  const bool placed = error == 0;
  if (error == 0) error = fs_.SyncDirectory(record_dir);
  if (error != 0) {
    // A record that cannot be taken back decides the set all the same: its
    // temporaries stay for the next start to rename.
    if (placed && fs_.Remove(record_host_) != 0) {
      for (Held& file : held) file.temp.Keep();
    }
    Fail("cannot write", record_dos_path_, CauseOf(error));
  }

  // Decided: from here on the set only goes forward, now or at the next start.
  for (Held& file : held) file.temp.Keep();
  for (size_t i = 0; i < held.size(); ++i) {
    if (int error = fs_.Rename(held[i].temp.path(), held[i].temp.target())) {
      Fail("cannot write", held[i].dos_path, CauseOf(error));
    }
  }
  for (const std::string& host : removals) remove(host);
  for (const std::string& dir : dirs) {
    if (int error = fs_.SyncDirectory(dir)) Fail("cannot write", DosFormOf(dir), CauseOf(error));
  }
  if (int error = fs_.Remove(record_host_)) Fail("cannot remove", record_dos_path_, CauseOf(error));
  ReleaseLock();
}

}  // namespace rt
