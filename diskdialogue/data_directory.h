#pragma once
// The suite's data directory as the disk dialogues name it, and the suite's
// folders as they tell them to the command interpreter: both made from the
// one naming of the suite's folders (suite/suite_folders.h).

#include <string>

#include "runtime/command/suite_folders.h"

namespace diskdialogue {

// The suite's folders, for the interpreter that runs the dialogues'
// commands.
rt::SuiteFolders SuiteFolders();

// The data directory as a command line names it: in lower case, as the
// dialogues have always typed it ("morvadex\compact"; a DOS name is found
// in any case).
std::string DataDirectoryText();

// The data directory on a drive, up to its files: the drive as typed, a
// colon, the directory and a "\" ("A:morvadex\compact\").
std::string DataDirectoryOn(const std::string& drive);

}  // namespace diskdialogue
