#pragma once
// Sequential text files on channels 1 and 2, one pass per file.
//
// Input: a field runs to the next comma or line end (LF, CR or CRLF; the
// delimiter is consumed); a 0x1A byte ends the file; there is no quote
// handling and no blank stripping. Reading past the end is a failing
// operation. Only regular files of at most kMaxInputBytes are read: a pipe,
// a device or a directory in a file's place is a failing operation, and so
// is a larger file. Output: lines end in CRLF; a file is written under a
// temporary name beside its real one (temporary_file.h) and renamed into
// place only when complete, so a replaced file is never left half-written.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/commit_record.h"
#include "runtime/files/dos_path.h"

namespace rt {

class FileSystem;
class FileLock;

// Larger than any file the suite writes or reads by many times.
inline constexpr std::uint64_t kMaxInputBytes = 16 * 1024 * 1024;

class Files {
 public:
  enum class Mode { kInput, kOutput };

  // root: the host directory that DOS paths are relative to.
  Files(FileSystem& fs, std::string root);
  // Removes every temporary file that was not renamed into place.
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Fails when the channel is not 1 or 2 or already open, when an input file
  // cannot be read (a directory is not a file), or when an output's
  // temporary file cannot be created.
  void OpenFile(std::string_view dos_path, int channel, Mode mode);
  std::string ReadTextField(int channel);
  // The same into `field`, which keeps its room from field to field.
  void ReadTextField(int channel, std::string& field);
  // The same as where the field lies in the input's bytes, for a reader
  // that takes the bytes at the close (CloseFileTakingBytes) and keeps its
  // fields as views of them instead of copies.
  struct FieldSpan {
    size_t offset = 0;
    size_t size = 0;
  };
  FieldSpan ReadTextFieldSpan(int channel);
  double ReadNumberField(int channel);  // TextValue of the next field
  // NumberText of a single, then CR LF. A double is refused at compile
  // time rather than narrowed without a word.
  void PrintNumberLine(float value, int channel);
  void PrintNumberLine(double value, int channel) = delete;
  // The text as it stands, then CR LF.
  void PrintLine(std::string_view text, int channel);
  // For output: writes, flushes to stable storage and closes the temporary
  // file, then renames it into place (or holds it, see HoldOutputs).
  void CloseFile(int channel);
  // Closes an input channel and hands over its bytes (those up to the
  // end-of-file byte, where the spans of its fields lie).
  std::string CloseFileTakingBytes(int channel);

  // Makes the sets of files that CommitOutputs replaces safe against a crash
  // and against another run: takes the exclusive lock of the file at
  // `lock_dos_path` (created when missing) and holds it until the next
  // commit ends; when another process holds it, waits, calling `on_wait`
  // once the wait lasts more than a moment. Then rolls forward a commit
  // record left at `record_dos_path` by a run that stopped part way, and
  // removes the temporaries left in the record's directory that no program
  // holds (commit_record.h). The record may name only `targets` beside it;
  // one naming anything else is refused as damaged. Only a lock whose
  // directory is missing or cannot be written is passed over (no file can
  // be replaced there either); any other failure to lock (a lock file that
  // cannot be opened, one that is no regular file) fails the run.
  // `removable` names the targets that a commit may remove (RemoveInCommit),
  // in this run's commits and in a record found; none when it is empty.
  void GuardCommits(std::string_view lock_dos_path, std::string_view record_dos_path,
                    CommitTargets targets, const std::function<void()>& on_wait,
                    CommitTargets removable = {});
  // Gives the lock back without a commit: for a run that rolled forward
  // what an earlier one left and read what it needs under the lock, and
  // goes on without replacing anything. It takes the lock again
  // (GuardCommits) before its next commit.
  void ReleaseGuard();

  // For a run that only reads such a set: the same lock (held, like
  // GuardCommits's, until the next commit ends or this object goes), so
  // that no commit runs while the set is read, and a pending record
  // finished first. What a reader may not do is told, not failed:
  //   kLocked         the lock is held and no replacement is pending (a
  //                   record found was rolled forward);
  //   kUnlocked       the lock is passed over as GuardCommits passes it over
  //                   (its directory missing or not to be written) and no
  //                   record is there: no commit is under way or can be;
  //   kBeingReplaced  a record is there that this run cannot finish; `why`
  //                   names the DOS path and the cause.
  // Unlike GuardCommits it leaves the leftover temporaries of runs that
  // never decided their set (they change nothing a reader reads) unless it
  // rolls a record forward. A damaged record, or one naming anything but
  // `targets`, fails as in GuardCommits.
  enum class ReadGuard { kLocked, kUnlocked, kBeingReplaced };
  ReadGuard GuardReads(std::string_view lock_dos_path, std::string_view record_dos_path,
                       CommitTargets targets, const std::function<void()>& on_wait,
                       std::string* why, CommitTargets removable = {});

  // From now on, output files closed are held complete (and flushed) under
  // their temporary names; CommitOutputs replaces them together. After
  // GuardCommits it writes and flushes the commit record naming them, renames
  // them into place, flushes the directory and removes the record: a failure
  // before the record is in place leaves every old file (the temporaries are
  // removed), a failure or a crash after it leaves the record, and the next
  // GuardCommits finishes the set. Without GuardCommits the files are renamed
  // one by one, in the order they were closed. A held file that the record
  // may not name (see GuardCommits) fails the commit before anything is
  // renamed.
  void HoldOutputs();
  void CommitOutputs();
  // While holding: the file at `dos_path`, when there is one, is removed by
  // the next CommitOutputs, after its renames and in the same record, so
  // that a crash leaves it there only with the whole old set. Only a file
  // of the record's directory that GuardCommits's `removable` takes (without
  // GuardCommits, any); a file that does not exist is passed over.
  void RemoveInCommit(std::string_view dos_path);

  FileSystem& fs() { return fs_; }
  const std::string& root() const { return root_; }

 private:
  struct Channel;
  struct Held;
  Channel& Get(int channel, const char* action);
  // The DOS form of a host path below the root, for reports.
  std::string DosFormOf(const std::string& host) const;
  void ReleaseLock();
  // GuardCommits' steps: the lock taken (false: passed over), the record's
  // set finished.
  bool TakeLock(const std::string& lock_host, const std::string& lock_dos_path,
                const std::function<void()>& on_wait);
  void FinishLastCommit();
  // The lock's and the record's host paths, found at one moment; false (the
  // guard released) when a directory of them is missing.
  bool FindGuardPaths(std::string_view lock_dos_path, std::string_view record_dos_path,
                      std::string* lock_host);
  // Fails for a record RecoverCommit refused as damaged or naming a stray.
  [[noreturn]] void FailRefusedRecord(const RecoveryFailure& failure);
  // ResolveDosPath; while the commits are guarded, with the directories
  // found before (DosDirectories).
  int Resolve(std::string_view dos_path, std::string* host, std::optional<bool>* is_directory);

  FileSystem& fs_;
  std::string root_;
  std::array<std::unique_ptr<Channel>, 2> channels_;
  std::array<std::unique_ptr<Channel>, 2> spare_;  // input channels closed, kept for their room
  std::string host_scratch_;  // the host path of the input being opened
  bool holding_ = false;
  std::vector<Held> held_;
  std::vector<std::string> removals_;  // host paths, for the next commit
  std::unique_ptr<FileLock> lock_;
  int lock_slot_ = -1;  // the lock file's cleanup slot while it is held
  std::string record_dos_path_, record_host_;  // empty until GuardCommits
  CommitTargets targets_;
  CommitTargets removable_;
  bool guarded_ = false;  // from GuardCommits until the lock is released
  DosDirectories dirs_;
};

}  // namespace rt
