#pragma once
// A disk program inside a test: TestRuntime with the command interpreter on
// top, the real one over the test's files unless a test hands in its own
// (a fake that records the commands, say), and a pacer a test may replace.

#include <functional>
#include <memory>
#include <string>

#include "runtime/command/command.h"
#include "runtime/command/dos_shell.h"
#include "runtime/testing/test_runtime.h"

namespace rt::testing {

// The folders of the suites the tests build, as a disk program tells them
// to its interpreter.
inline SuiteFolders TestSuiteFolders() {
  return SuiteFolders{{"MORVADEX", "aNEW#", "tempstor"}, "MORVADEX\\compact"};
}

// The words of a command joined by blanks, as a test writes it.
inline std::string CommandText(const Command& command) {
  std::string text;
  for (const std::string& word : command.words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

class CommandTestRuntime : public TestRuntime {
 public:
  explicit CommandTestRuntime(std::string keys = "");
  CommandTestRuntime(std::string keys, FileSystem& fs);

  // From now on disk commands go to `commands`, pauses to `pacer`.
  CommandRuntime& UseCommands(CommandInterpreter& commands);
  CommandRuntime& UsePacer(Pacer& pacer);

  CommandRuntime& command_runtime() { return *command_runtime_; }
  // Runs `body` like a disk program's main would and gives the exit status.
  int Run(const std::function<void(CommandRuntime&)>& body);

 private:
  CommandRuntime& Assemble();

  DosShell shell_;
  CommandInterpreter* commands_;
  Pacer* pacer_;
  std::unique_ptr<CommandRuntime> command_runtime_;
};

}  // namespace rt::testing
