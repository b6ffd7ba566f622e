#pragma once
// What the commands of the interpreter share: the services a command works
// with, the DOS messages, and an argument taken apart into drive, directory
// and last name, checked to stay inside its drive's folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/command/drive_table.h"
#include "runtime/filesystem.h"

namespace rt {

class Screen;
class Keyboard;

struct ShellContext {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& fs;
  const std::string& root;  // host path of the current directory (drive C:)
  DriveTable drives;        // read at the start of each command
};

// What an argument names.
struct DosTarget {
  enum class Kind {
    kDirectory,  // an existing directory: all that is in it
    kPattern,    // a wildcard pattern in `dir_host`
    kName,       // one name in `dir_host`, which may not exist (yet)
  };
  Kind kind = Kind::kDirectory;
  char drive = 'C';           // upper case
  std::string drive_folder;   // host folder of the drive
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

// Takes an argument apart. On a refusal (a drive that is not in the table or
// not ready, a name DOS could not write, a directory that does not exist or
// leaves the drive) prints the message and gives false; nothing is touched.
bool ParseTarget(ShellContext& context, std::string_view argument, DosTarget* target);

// The entries an argument names, in name byte order: the regular files (and,
// with `with_directories`, the subdirectories) that its pattern matches, all
// of a directory's, or the one name when it exists. Entries whose host path
// leads out of the drive's folder (a symbolic link) are left out.
std::vector<DosEntry> MatchEntries(ShellContext& context, const DosTarget& target,
                                   bool with_directories);

// True when `path` (after following symbolic links) is `folder` or below it.
bool InsideFolder(const std::string& path, const std::string& folder);

// The host name in `dir` for `name`: the existing entry of that name
// (exact case first, else the first in byte order that differs only in
// case), or `name` itself.
std::string FindName(FileSystem& fs, const std::string& dir, const std::string& name);

// The DOS message for a failing file operation.
std::string DosErrorText(int error);

// ASCII upper case, for what is shown.
std::string UpperCase(std::string_view text);

// The words of a command after its verb, empty words dropped (an empty word
// names nothing, so it never stands for the current directory).
std::vector<std::string> Arguments(const std::vector<std::string>& words);

}  // namespace rt
