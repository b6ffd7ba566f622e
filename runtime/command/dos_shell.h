#pragma once
// The command interpreter of the disk programs: dir, copy, erase and format
// on DOS drives. C: is the current directory; other drive letters come from
// the drive table `drives.cfg` in the current directory. It never passes
// anything to a shell and never starts another program.

#include <functional>
#include <string>

#include "runtime/command/command.h"

namespace rt {

class Screen;
class Keyboard;
class FileSystem;

class DosShell : public CommandInterpreter {
 public:
  // root: host path of the current directory (drive C:).
  DosShell(Screen& screen, Keyboard& keyboard, FileSystem& fs, std::string root);
  Outcome Run(const Command& command) override;
  // Removes the temporaries that copies cut short (a killed program, a
  // lost disk) left in the suite's data directory MORVADEX\compact, where
  // restores write, and that no program at work holds. Best effort: a
  // leftover that cannot be removed stays, never listed nor copied. Each
  // copy does the same in its destination before it writes there.
  void RemoveLeftovers();

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  FileSystem& fs_;
  std::string root_;
};

// A program body for RunMain or RunProgram that hands the body `program` a
// DosShell over the run-time's screen, keyboard and files, once the shell
// has removed the leftovers of the data directory.
std::function<void(Runtime&)> WithDosShell(std::function<void(CommandRuntime&)> program);

}  // namespace rt
