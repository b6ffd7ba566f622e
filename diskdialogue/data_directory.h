#pragma once
// The suite's data directory as the disk dialogues name it, and the suite's
// folders as they tell them to the command interpreter: both made from the
// one naming of the suite's folders (suite/suite_folders.h). And the body of
// a disk program, which starts only in a suite's directory.

#include <functional>
#include <string>

#include "runtime/command/suite_folders.h"

namespace rt {
struct Runtime;
struct CommandRuntime;
}  // namespace rt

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

// A program body for RunMain: a run started where there is no data
// directory is refused as every program of the suite refuses it
// (suite::RequireSuite: one line, status 1), before the command interpreter
// removes any leftover or a screen is drawn; in a suite, `program` runs with
// the interpreter over the suite's folders (rt::WithDosShell).
std::function<void(rt::Runtime&)> InSuite(std::function<void(rt::CommandRuntime&)> program);

}  // namespace diskdialogue
