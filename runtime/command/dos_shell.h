#pragma once
// The command interpreter of the disk programs: dir, copy, erase and format
// on DOS drives. C: is the current directory; other drive letters come from
// the drive table `drives.cfg` in the current directory. It never passes
// anything to a shell and never starts another program.

#include <functional>
#include <string>

#include "runtime/command/command.h"
#include "runtime/command/suite_folders.h"

namespace rt {

class Screen;
class Keyboard;
class FileSystem;

class DosShell : public CommandInterpreter {
 public:
  // root: host path of the current directory (drive C:), the suite's
  // directory, whose folders `folders` names.
  DosShell(Screen& screen, Keyboard& keyboard, FileSystem& fs, std::string root,
           SuiteFolders folders);
  Outcome Run(const Command& command) override;
  // Removes the temporaries that copies cut short (a killed program, a
  // lost disk) left in the suite's data directory, where
  // restores write, and that no program at work holds. Best effort: a
  // leftover that cannot be removed stays, never listed nor copied. Each
  // copy does the same in its destination before it writes there.
  void RemoveLeftovers();

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  FileSystem& fs_;
  std::string root_;
  SuiteFolders folders_;
};

// A program body for RunMain or RunProgram that hands the body `program` a
// DosShell over the run-time's screen, keyboard and files, once the shell
// has removed the leftovers of the data directory; the shell is told the
// suite's folders by `folders`.
std::function<void(Runtime&)> WithDosShell(SuiteFolders folders,
                                           std::function<void(CommandRuntime&)> program);

}  // namespace rt
