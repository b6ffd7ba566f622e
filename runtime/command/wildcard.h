#pragma once
// DOS wildcards on file names. A name is split at its last "." into the name
// part and the extension (a name without "." has an empty extension), and a
// pattern is split the same way; the two parts are matched separately,
// ignoring ASCII case:
//   "*"  matches the rest of its part (what follows it in the part is ignored);
//   "?"  matches one character, or nothing once the part's characters are used up;
//   any other character matches itself.
// The pattern "*" alone matches every name, as "*.*" does (also names without
// an extension); any other pattern without "." matches only names without an
// extension.

#include <string>
#include <string_view>

namespace rt {

// True when the text holds "*" or "?".
bool HasWildcard(std::string_view text);

bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// True for the patterns that match every possible name: "*", and a pattern
// whose name part and extension both start with "*" ("*.*").
bool MatchesEveryName(std::string_view pattern);

// The destination name that a copy to `pattern` gives the source `name`:
// in each part, "?" takes the source's character at that place, "*" the rest
// of the source's part, any other character stands for itself. "*.*" keeps
// the name as it is.
std::string ApplyDosPattern(std::string_view pattern, std::string_view name);

}  // namespace rt
