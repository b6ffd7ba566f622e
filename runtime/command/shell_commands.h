#pragma once
// The commands of the interpreter, one a file. Each gets the words after its
// verb (empty words dropped; their count already checked against what the
// verb takes), prints all it has to say through the screen,
// reads its questions through the keyboard, and reports every disk failure
// in its output, never by ending the program.

#include <string>
#include <vector>

#include "runtime/command/command.h"
#include "runtime/command/shell_target.h"

namespace rt {

using CommandArguments = std::vector<std::string>;

Outcome RunDir(ShellContext& context, const CommandArguments& arguments);
Outcome RunCopy(ShellContext& context, const CommandArguments& arguments);
Outcome RunErase(ShellContext& context, const CommandArguments& arguments);
Outcome RunFormat(ShellContext& context, const CommandArguments& arguments);

// True when `copy` is a file that holds the same bytes as `original`.
bool CopyHolds(FileSystem& fs, const DosEntry& original, const std::string& copy);

// printf-style text for the fixed-column lines of the commands.
std::string ColumnText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rt
