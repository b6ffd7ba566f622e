#pragma once
// DOS paths on a host file system. "\" separates names; every component is
// found case-insensitively (an exact-case match first, else the first
// case-insensitive match in byte order), so MORVADEX and morvadex reach the
// same directory. A component that does not exist keeps its name as written
// (a new file takes that name). Trailing blanks of every name are dropped.
// "." stays, ".." goes up but never above the root. A name holding "/" or a
// NUL byte is not a DOS name and is refused.

#include <string>
#include <string_view>

namespace rt {

class FileSystem;

// Sets *host to the host path of `dos_path` below the host directory `root`.
// Returns 0, or EINVAL for a name that is refused.
int ResolveDosPath(FileSystem& fs, const std::string& root, std::string_view dos_path,
                   std::string* host);

// ASCII case-insensitive equality of two names (DOS names fold only A-Z).
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace rt
