#pragma once
// What the commands of the interpreter share: the services a command works
// with, the DOS messages, the drives as this command finds them, and an
// argument taken apart into drive, directory and last name, checked to stay
// inside its drive's folder.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/command/drive_table.h"
#include "runtime/command/suite_folders.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/filesystem.h"

namespace rt {

class Screen;
class Keyboard;

// A drive's folder as this command found it: its path with every link
// resolved, and its identity.
struct DriveFolderFound {
  std::string path;
  FileId id;
};

// A directory where a file made by another path may show up: its host path,
// and how it is told on the screen.
struct ProbePlace {
  std::string host;
  std::string shown;
};

// The suite's own directories by identity, as this command found them.
struct SuiteIdentity {
  // The suite's directory and each directory above it, nearest first.
  std::vector<FileId> chain;
  // Its data folders (SuiteFolders::data_folders, in any spelling) and the
  // folders directly in them (the data directory, the food blocks).
  std::vector<FileId> data;
  // The data directory, where restores go; empty when there is none.
  std::optional<FileId> data_directory;
  // Where a file made on a second path to the suite's folders would show
  // up: the suite's directory and each directory above it, its data folders
  // and the folders directly in them (host paths, with the DOS name each is
  // told by).
  std::vector<ProbePlace> places;
};

struct ShellContext {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& fs;
  const std::string& root;  // host path of the current directory (drive C:)
  const SuiteFolders& folders;  // the suite's folders in it
  DriveTable drives;        // read at the start of each command
  // For erase: the directory argument on which an identical copy of each
  // file must stand for the file to be erased; empty erases without it.
  std::string copies_on;
  // The drive folders found so far in this command (letter -> folder).
  std::map<char, DriveFolderFound> resolved = {};
  // The identities looked at in this command, and the suite's.
  Identities ids = Identities(fs);
  std::optional<SuiteIdentity> suite = {};
};

// What an argument names.
struct DosTarget {
  enum class Kind {
    kDirectory,  // an existing directory: all that is in it
    kPattern,    // a wildcard pattern in `dir_host`
    kName,       // one name in `dir_host`, which may not exist (yet)
  };
  Kind kind = Kind::kDirectory;
  // kDirectory reached through a last name ("..", "OLD") rather than by a
  // drive alone or a path ending in "\": what copy and erase refuse, since
  // there a name stands for one file.
  bool named_directory = false;
  char drive = 'C';           // upper case
  std::string drive_folder;   // host folder of the drive, resolved
  FileId drive_id;            // and its identity
  std::string dir_host;       // host path of the directory the names are in
  std::string name;           // kPattern: the pattern; kName: the name as given
  std::string host;           // kName: the resolved host path of the name
  std::string shown_prefix;   // the argument up to its names, as shown before a name
};

// One file or directory that an argument matches.
struct DosEntry {
  std::string name;  // as found on disk
  std::string host;  // host path
  FileInfo info;
};

// The folder of a drive (symbolic links, "." and ".." resolved; its
// identity). On a letter that is not in the table, or a folder that is not
// there, prints why (naming drives.cfg and the folder) and gives nullptr.
const DriveFolderFound* DriveFolder(ShellContext& context, char letter);

// How a directory meets the suite's own data, decided by identity (a bind
// mount or a second mount of the suite's folders is the suite's folder).
enum class SuiteOverlap {
  kNone,          // a folder of its own (a backup folder inside the suite's directory too)
  kHoldsTheSuite, // the suite's directory, or a folder holding it
  kInItsData,     // one of its data folders (in any spelling) or a folder
                  // directly in one, or a folder below those
};
// Neither kind is ever formatted. A drive in the data receives no copies; one
// holding the suite receives them only in the data directory (restores).
// A directory that cannot be looked at, or a suite whose own directory
// cannot, counts as holding the suite.
SuiteOverlap OverlapWithSuite(ShellContext& context, const std::string& dir);

// What a file made in a directory shows of it: whether the directory is a
// second path to another that identity cannot reveal (an overlay mount
// whose upper layer is the other, a FUSE mount of it, a share of this
// machine's folder looped back over the network: each shows the folder's
// files under a device of its own).
struct ProbeFinding {
  int error = 0;              // the probe could not be made or removed (why)
  bool shows_up = false;      // the probe showed up in one of the places
  std::string where;          // then: that place, as shown
  size_t place = 0;           // and its index in the places looked in
};
// Makes a uniquely named file in the host directory `dir`, looks for it in
// each of `places` and removes it. The file is a temporary
// (temporary_file.h): a run killed meanwhile leaves one that no DOS listing
// shows and the next copy or format there removes.
ProbeFinding Probe(ShellContext& context, const std::string& dir,
                   const std::vector<ProbePlace>& places);
// The same with the places of the suite (SuiteIdentity::places).
ProbeFinding ProbeForTheSuite(ShellContext& context, const std::string& dir);
// Those places.
const std::vector<ProbePlace>& SuitePlaces(ShellContext& context);

// True when the host paths `a` and `b` both lead to one file or directory
// by identity (false when either cannot be looked at).
bool SameByIdentity(ShellContext& context, const std::string& a, const std::string& b);

// True when the host directory `dir` is the suite's data directory (by
// identity), the one place of the suite that restores write to.
bool IsSuiteDataDirectory(ShellContext& context, const std::string& dir);

// Takes an argument apart. On a refusal (a drive that is not in the table or
// not ready, a name DOS could not write, a directory that does not exist or
// leaves the drive) prints the message and gives false; nothing is touched.
bool ParseTarget(ShellContext& context, std::string_view argument, DosTarget* target);

// The entries an argument names, in name byte order: the regular files (and,
// with `with_directories`, the subdirectories) that its pattern matches, all
// of a directory's, or the one name when it exists. The directory is listed
// once; only the files taken are looked at one by one. Names that begin with a
// "." (no DOS name does: the interpreter's own temporaries, the host's hidden
// files) are never listed nor matched. Entries whose host path leads out of
// the drive's folder (a symbolic link) are left out.
std::vector<DosEntry> MatchEntries(ShellContext& context, const DosTarget& target,
                                   bool with_directories);

// True when `path` (after following symbolic links) is the drive's folder
// or lies below it, by the identities of its parents; a path that does not
// exist yet counts by its directory.
bool InsideDrive(ShellContext& context, const std::string& path, const DosTarget& target);

// The names of one directory, listed once per command, to find a name in
// as DOS does: the entry of that name (exact case first, else the first in
// byte order that differs only in case), or the name itself when there is
// none.
class NameIndex {
 public:
  NameIndex(FileSystem& fs, const std::string& dir);
  explicit NameIndex(const std::vector<FileInfo>& entries);
  std::string Find(const std::string& name) const;

 private:
  std::set<std::string> exact_;                // every name
  std::map<std::string, std::string> folded_;  // folded name -> the name found
};

// True for a name a DOS disk could hold, the kind format erases: up to 8
// characters, optionally a "." and up to 3 more, none of them a blank, a
// control byte or one of "*?./\:<>|\"+;,=[]", and not beginning with ".".
bool IsDosFileName(std::string_view name);

// True for the errors of a directory that takes no new file at all (a
// read-only medium, no permission), which every change there reports.
bool IsUnwritable(int error);

// The DOS message for a failing file operation.
std::string DosErrorText(int error);

// ASCII upper case, for what is shown.
std::string UpperCase(std::string_view text);

// The words of a command after its verb, empty words dropped (an empty word
// names nothing, so it never stands for the current directory).
std::vector<std::string> Arguments(const std::vector<std::string>& words);

}  // namespace rt
