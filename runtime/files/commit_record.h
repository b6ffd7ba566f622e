#pragma once
// The commit record of a set of files replaced together (FileSet::CommitOutputs):
// a small file that names each temporary and the file it replaces. It is
// written, flushed and renamed into place once every temporary is whole and
// flushed, and removed once every temporary is renamed. So a record found at
// start means the set was decided: each temporary it names that is still
// there is renamed over its file (rolled forward), and the set is whole again.
//
// A set may also remove files: an entry with no temporary removes its
// target, after every rename. A removal is acted on only where the program
// that reads the record allows it (the files it may drop, say the day files
// of a diet record beyond its day count); a record with any other removal
// names a stray.
//
// The format, in bytes:
//   ZELMORA COMMIT 1\n
//   <length>:<temporary> <length>:<target>\n     one line per file
//   END <count> <checksum>\n
// (a removal has the length 0 and no temporary). Paths are relative to the
// suite directory, "/"-separated, with lengths so
// that any byte of a name is kept; the checksum (FNV-1a, 64 bits, 16 hex
// digits) covers every byte before "END". A record that is cut short, holds
// anything else, or names anything but a temporary beside its own target is
// damaged and is never acted on. So is one that names a target outside the
// record's own directory, or one there that the program does not write
// (CommitTargets): a checksum proves a record whole, not that this program
// wrote it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class FileSystem;

struct CommitEntry {
  std::string temp, target;  // relative to the suite directory; no temp: a removal
  bool operator==(const CommitEntry&) const = default;
};

// The files a program replaces through commit records: true for the last
// name of a file it writes in the record's directory. Each program that
// commits declares its own (the diet analysis: the four result files of a
// user's stem).
using CommitTargets = std::function<bool(std::string_view name)>;

std::string EncodeCommitRecord(const std::vector<CommitEntry>& entries);
// False for a damaged record.
bool DecodeCommitRecord(std::string_view record, std::vector<CommitEntry>* entries);

// Whether every entry names a target in the directory of `record` (a path
// relative to the suite directory, as the entries are) that `targets` takes,
// and every removal one that `removable` takes too (none when it is empty);
// when not, the first that does not is in *stray.
bool NamesOnlyTargets(const std::vector<CommitEntry>& entries, std::string_view record,
                      const CommitTargets& targets, std::string* stray,
                      const CommitTargets& removable = {});

// What a roll-forward did not manage: the errno and the host path it was on
// (the record itself, a temporary, a directory); for a record naming what
// it may not, that target (relative to the suite directory), or the
// temporary that stands as no regular file (a symbolic link, a directory,
// a pipe: renamed into place it would make the target lead elsewhere).
struct RecoveryFailure {
  int error = 0;
  std::string host;
  std::string stray;
  bool stray_is_no_file = false;
};

// Rolls forward the record at host path `record` below `root`, if there is
// one, and then removes the temporaries left in the record's directory that
// no program holds (none of them belongs to a decided set any more).
// Returns 0, EBADMSG for a damaged record, one naming a file beyond
// `targets` or one whose temporary is no regular file (left untouched, as
// is everything it names), or the error of
// the step that failed (the record then stays for the next start).
int RecoverCommit(FileSystem& fs, const std::string& root, const std::string& record,
                  const CommitTargets& targets, RecoveryFailure* failure,
                  const CommitTargets& removable = {});

// The host path below `root` of a path relative to it, and the reverse
// (empty when `host` is not below root).
std::string HostBelow(const std::string& root, std::string_view relative);
std::string RelativeTo(const std::string& root, const std::string& host);

}  // namespace rt
