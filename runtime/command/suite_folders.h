#pragma once
// The suite's folders as the command interpreter is told them by the
// program that runs it: the interpreter knows no folder names of its own.
// Each is a DOS path below the suite's directory (drive C:), found in any
// case.

#include <string>
#include <vector>

namespace rt {

struct SuiteFolders {
  // The folders directly in the suite's directory that hold its data
  // (its diet records and results, its food database, its settings).
  std::vector<std::string> data_folders;
  // The data directory: the one folder of the suite that restores fill and
  // whose temporaries left by a copy cut short are swept at the start.
  std::string data_directory;
};

}  // namespace rt
