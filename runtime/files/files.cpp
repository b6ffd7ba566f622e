#include "runtime/files/files.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <set>
#include <thread>

#include "runtime/base/cleanup.h"
#include "runtime/files/commit_record.h"
#include "runtime/files/dos_path.h"
#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/numbers.h"
#include "runtime/files/temporary_file.h"
#include "runtime/text/text.h"

namespace rt {

namespace {

constexpr char kEndOfFile = '\x1a';

// The most room of an input file that a closed channel keeps for the next
// open: a food record's file takes a few hundred bytes.
constexpr size_t kKeptInputRoom = 4096;

// How long a lock held by another run is tried again before the wait is
// told on the screen: a moment, so that a run just ending goes unnoticed.
constexpr int kQuietLockTries = 10;
constexpr auto kQuietLockPause = std::chrono::milliseconds(50);

std::string DirOfHost(const std::string& host) {
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::string ChannelName(int channel) { return "channel " + std::to_string(channel); }

// Drops the bytes from the first end-of-file byte on.
void CutAtEndOfFile(std::string& data) {
  if (const void* end = std::memchr(data.data(), kEndOfFile, data.size())) {
    data.resize(static_cast<size_t>(static_cast<const char*>(end) - data.data()));
  }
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

struct Files::Channel {
  Mode mode = Mode::kInput;
  std::string dos_path;
  // Input: the file's bytes up to its end-of-file byte, and the read position.
  std::string data;
  size_t position = 0;
  // Output: the temporary that replaces the file (the lines are in data).
  TemporaryFile temp;
};

// An output closed while holding: whole and flushed under its temporary name.
struct Files::Held {
  std::string dos_path;
  TemporaryFile temp;
};

Files::Files(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

// The temporaries of unclosed and uncommitted outputs remove themselves.
Files::~Files() { ReleaseLock(); }

void Files::ReleaseLock() {
  ReleaseTempFile(lock_slot_);
  lock_slot_ = -1;
  lock_.reset();
  guarded_ = false;
  dirs_.Forget();
}

int Files::Resolve(std::string_view dos_path, std::string* host,
                   std::optional<bool>* is_directory) {
  if (guarded_) return dirs_.Resolve(fs_, root_, dos_path, host, is_directory);
  *is_directory = std::nullopt;
  return ResolveDosPath(fs_, root_, dos_path, host);
}

std::string Files::DosFormOf(const std::string& host) const {
  std::string dos = RelativeTo(root_, host);
  if (dos.empty()) return host;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  return dos;
}

Files::Channel& Files::Get(int channel, const char* action) {
  if (channel != 1 && channel != 2) {
    Fail(std::string(action) + " " + ChannelName(channel), "", "there are only channels 1 and 2");
  }
  auto& slot = channels_[static_cast<size_t>(channel - 1)];
  if (!slot) Fail(std::string(action) + " " + ChannelName(channel), "", "no file is open on it");
  return *slot;
}

void Files::OpenFile(std::string_view dos_path, int channel, Mode mode) {
  if (channel != 1 && channel != 2) {
    Fail("cannot open", std::string(dos_path),
         ChannelName(channel) + " does not exist; there are only 1 and 2");
  }
  const size_t index = static_cast<size_t>(channel - 1);
  auto& slot = channels_[index];
  if (slot) Fail("cannot open", std::string(dos_path), ChannelName(channel) + " is already open");

  // An input channel closed before is taken again, with the room of its
  // path and (small) bytes: a run that reads one small file per entry
  // allocates nothing per file once the largest has been read.
  std::unique_ptr<Channel> opened;
  if (mode == Mode::kInput && spare_[index]) {
    opened = std::move(spare_[index]);
    opened->position = 0;
  } else {
    opened = std::make_unique<Channel>();
  }
  opened->mode = mode;
  opened->dos_path.assign(dos_path);
  // An input file whose names all exist as written is read at once, without
  // looking up each name: the file ResolveDosPath would find (PlainDosPath).
  if (mode == Mode::kInput && PlainDosPath(root_, dos_path, &host_scratch_) &&
      fs_.ReadAll(host_scratch_, &opened->data, kMaxInputBytes) == 0) {
    CutAtEndOfFile(opened->data);
    slot = std::move(opened);
    return;
  }

  const std::string& path = opened->dos_path;
  std::string host;
  std::optional<bool> is_directory;
  if (int error = Resolve(dos_path, &host, &is_directory)) {
    Fail("cannot open", path, CauseOf(error));
  }
  if (mode == Mode::kInput) {
    if (int error = fs_.ReadAll(host, &opened->data, kMaxInputBytes)) {
      Fail("cannot open", path, CauseOf(error));
    }
    CutAtEndOfFile(opened->data);
  } else {
    // A path ending in "/" or naming a directory cannot become a file.
    FileInfo info;
    if (host.empty() || host.back() == '/' ||
        (is_directory ? *is_directory : fs_.Stat(host, &info) == 0 && info.is_directory)) {
      Fail("cannot open", path, CauseOf(EISDIR));
    }
    if (int error = opened->temp.Create(fs_, host)) Fail("cannot open", path, CauseOf(error));
  }
  slot = std::move(opened);
}

std::string Files::ReadTextField(int channel) {
  std::string field;
  ReadTextField(channel, field);
  return field;
}

void Files::ReadTextField(int channel, std::string& field) {
  const FieldSpan span = ReadTextFieldSpan(channel);
  field.assign(channels_[static_cast<size_t>(channel - 1)]->data.data() + span.offset, span.size);
}

Files::FieldSpan Files::ReadTextFieldSpan(int channel) {
  Channel& c = Get(channel, "cannot read");
  if (c.mode != Mode::kInput) Fail("cannot read", c.dos_path, "the file is open for output");
  if (c.position >= c.data.size()) Fail("cannot read", c.dos_path, "read past the end of the file");
  // The field ends at the first of the three delimiters, found in one pass.
  const size_t size = c.data.size();
  const FieldSpan span{c.position, FieldEnd(std::string_view(c.data).substr(c.position))};
  const size_t end = span.offset + span.size;
  if (end == size) {
    c.position = size;
    return span;
  }
  c.position = end + 1;
  if (c.data[end] == '\r' && c.position < size && c.data[c.position] == '\n') ++c.position;
  return span;
}

double Files::ReadNumberField(int channel) { return TextValue(ReadTextField(channel)); }

void Files::PrintNumberLine(float value, int channel) {
  Channel& c = Get(channel, "cannot write");
  if (c.mode != Mode::kOutput) Fail("cannot write", c.dos_path, "the file is open for input");
  c.data += NumberText(value);
  c.data += "\r\n";
}

void Files::PrintLine(std::string_view text, int channel) {
  Channel& c = Get(channel, "cannot write");
  if (c.mode != Mode::kOutput) Fail("cannot write", c.dos_path, "the file is open for input");
  c.data += text;
  c.data += "\r\n";
}

void Files::CloseFile(int channel) {
  Get(channel, "cannot close");
  const size_t index = static_cast<size_t>(channel - 1);
  std::unique_ptr<Channel> c = std::move(channels_[index]);
  if (c->mode == Mode::kInput) {
    // A small file's room is kept for the next; a larger one is given back,
    // so that a run holds no more than it did while reading it.
    if (c->data.capacity() > kKeptInputRoom) std::string().swap(c->data);
    spare_[index] = std::move(c);
    return;
  }

  int error = c->temp.Write(c->data);
  if (error == 0 && !holding_) error = c->temp.Rename();
  if (error != 0) Fail("cannot write", c->dos_path, CauseOf(error));  // the temporary goes with c
  if (holding_) held_.push_back(Held{c->dos_path, std::move(c->temp)});
}

std::string Files::CloseFileTakingBytes(int channel) {
  Channel& c = Get(channel, "cannot close");
  if (c.mode != Mode::kInput) Fail("cannot close", c.dos_path, "the file is open for output");
  std::string bytes = std::move(c.data);
  c.data = std::string();
  CloseFile(channel);
  return bytes;
}

bool Files::FindGuardPaths(std::string_view lock_dos_path, std::string_view record_dos_path,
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

void Files::GuardCommits(std::string_view lock_dos_path, std::string_view record_dos_path,
                         CommitTargets targets, const std::function<void()>& on_wait,
                         CommitTargets removable) {
  targets_ = std::move(targets);
  removable_ = std::move(removable);
  std::string lock_host;
  if (!FindGuardPaths(lock_dos_path, record_dos_path, &lock_host)) return;
  if (!TakeLock(lock_host, std::string(lock_dos_path), on_wait)) return;
  FinishLastCommit();
}

Files::ReadGuard Files::GuardReads(std::string_view lock_dos_path,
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

bool Files::TakeLock(const std::string& lock_host, const std::string& lock_dos_path,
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

void Files::FinishLastCommit() {
  RecoveryFailure failure;
  const int error = RecoverCommit(fs_, root_, record_host_, targets_, &failure, removable_);
  if (error == EBADMSG) FailRefusedRecord(failure);
  if (error != 0) {
    Fail("cannot finish the last replacement of", DosFormOf(failure.host), CauseOf(error));
  }
}

void Files::FailRefusedRecord(const RecoveryFailure& failure) {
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

void Files::ReleaseGuard() { ReleaseLock(); }

void Files::HoldOutputs() { holding_ = true; }

void Files::RemoveInCommit(std::string_view dos_path) {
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

void Files::CommitOutputs() {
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
