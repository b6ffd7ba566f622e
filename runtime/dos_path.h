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

#include <string>
#include <string_view>

namespace rt {

class FileSystem;

// Sets *host to the host path of `dos_path` below the host directory `root`.
// Returns 0, ENOTDIR for a path that leads nowhere, or EINVAL.
int ResolveDosPath(FileSystem& fs, const std::string& root, std::string_view dos_path,
                   std::string* host);

// ASCII case-insensitive equality of two names (DOS names fold only A-Z).
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace rt
