#pragma once
// DOS paths on a host file system. "\" separates names; every component is
// found case-insensitively (an exact-case match first, else the first
// case-insensitive match in byte order), so MORVADEX and morvadex reach the
// same directory. A component that does not exist keeps its name as written
// (a new file takes that name). Trailing blanks of every name are dropped.
// A leading "\" is the root and a final "\" names a directory; an empty
// name between two "\" finds nothing (ENOTDIR). "." is the directory reached
// so far and ".." its parent, but never above the root, and only where that
// directory exists: through a missing folder or a file they are ENOTDIR. A
// name holding "/" or a NUL byte is not a DOS name and is refused (EINVAL).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class FileSystem;

// Sets *host to the host path of `dos_path` below the host directory `root`.
// Returns 0, ENOTDIR for a path that leads nowhere, or EINVAL.
int ResolveDosPath(FileSystem& fs, const std::string& root, std::string_view dos_path,
                   std::string* host);

// Sets *host to the host path that ResolveDosPath gives for `dos_path` when
// each of its names exists as written, without looking at the disk, when
// every name is plain: not empty, not "." or "..", without a trailing blank,
// "/" or NUL. Returns false, with *host unspecified, for any other path.
// *host keeps its room from call to call.
bool PlainDosPath(const std::string& root, std::string_view dos_path, std::string* host);

// Looks up one name in the host directory `dir` as ResolveDosPath looks up
// each: the name as written when it exists (no listing), else the first
// case-insensitive match in byte order. Sets *chosen to the host name (the
// name as written when there is none) and *is_directory to whether it is
// a directory; returns whether one was found.
bool FindDosName(FileSystem& fs, const std::string& dir, std::string_view name, std::string* chosen,
                 bool* is_directory);

// The host directories of DOS directory paths, each looked up once and then
// taken as found: for a run that holds the lock of the directories it writes
// in, while it holds it. Only directories that exist are kept.
class DosDirectories {
 public:
  // What ResolveDosPath gives, with the part of `dos_path` before its last
  // "\" taken as found before when it names a directory that existed then;
  // *is_directory then tells whether the last name is a directory, and is
  // empty when the path was resolved name by name.
  int Resolve(FileSystem& fs, const std::string& root, std::string_view dos_path,
              std::string* host, std::optional<bool>* is_directory);
  void Forget();

 private:
  struct Known {
    std::string dos_path;  // as written
    std::string host;
  };
  std::vector<Known> known_;
};

// ASCII case-insensitive equality of two names (DOS names fold only A-Z).
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace rt
