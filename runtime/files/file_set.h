#pragma once
// A set of files replaced together: the outputs a run's Files closes while
// the set holds them stay whole and flushed under their temporary names
// (temporary_file.h) until CommitOutputs renames them into place at once.
// Guarded by a directory's lock and commit record (commit_record.h), the set
// is wholly old or wholly new after any failure or crash, and no other run
// replaces files there meanwhile; a run that only reads such a set takes
// the same lock. Each Files has one FileSet (Files::file_set()), since its
// output channels' closes feed it.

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
class TemporaryFile;

class FileSet {
 public:
  // root: the host directory that DOS paths are relative to.
  FileSet(FileSystem& fs, std::string root);
  // Gives the lock back; the temporaries held and not committed are removed.
  ~FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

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

 private:
  // What the Files of this set asks of it.
  friend class Files;
  struct Held;
  // Whether an output closed now is held rather than renamed into place.
  bool holding() const { return holding_; }
  // Takes a closed output, whole and flushed under its temporary name.
  void Hold(std::string dos_path, TemporaryFile temp);
  // ResolveDosPath; while the commits are guarded, with the directories
  // found before (DosDirectories).
  int Resolve(std::string_view dos_path, std::string* host, std::optional<bool>* is_directory);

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

  FileSystem& fs_;
  std::string root_;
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
