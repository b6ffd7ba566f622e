#pragma once
// Disk commands, handed as words to a command interpreter of our own that
// runs in process. A command is the verb and its arguments; an argument made
// from a typed answer stays one argument, so an answer can never become
// another command, a redirection, a pipe or an extra argument. The text shown
// anywhere is only the words joined by blanks.

#include <string>
#include <vector>

#include "runtime/program/program.h"

namespace rt {

struct Command {
  std::vector<std::string> words;
  // For an erase: the directory (an argument, "A:") on which an identical
  // copy of each file must still stand for it to be erased. Not a word of
  // the command: it is never shown.
  std::string copies_on = {};
};

enum class Outcome { kDone, kFailed };

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the command to its end; its output goes to the screen and its
  // questions are read through the keyboard.
  virtual Outcome Run(const Command& command) = 0;
};

// What a program that runs disk commands is handed: the run-time services
// and the interpreter its commands go to.
struct CommandRuntime : Runtime {
  CommandInterpreter& commands;
};

// Hands the command to the runtime's interpreter and waits for its end.
Outcome RunCommand(CommandRuntime& runtime, const Command& command);

}  // namespace rt
