#include "runtime/testing/command_test_runtime.h"

namespace rt::testing {

CommandTestRuntime::CommandTestRuntime(std::string keys)
    : TestRuntime(std::move(keys)),
      shell_(screen(), keyboard(), runtime().fs, dir(), TestSuiteFolders()),
      commands_(&shell_),
      pacer_(&runtime().pacer) {
  Assemble();
}

CommandTestRuntime::CommandTestRuntime(std::string keys, FileSystem& fs)
    : TestRuntime(std::move(keys), fs),
      shell_(screen(), keyboard(), fs, dir(), TestSuiteFolders()),
      commands_(&shell_),
      pacer_(&runtime().pacer) {
  Assemble();
}

CommandRuntime& CommandTestRuntime::UseCommands(CommandInterpreter& commands) {
  commands_ = &commands;
  return Assemble();
}

CommandRuntime& CommandTestRuntime::UsePacer(Pacer& pacer) {
  pacer_ = &pacer;
  return Assemble();
}

CommandRuntime& CommandTestRuntime::Assemble() {
  const Runtime& r = runtime();
  command_runtime_ = std::make_unique<CommandRuntime>(
      CommandRuntime{Runtime{r.screen, r.keyboard, r.fs, r.files, *pacer_, r.root}, *commands_});
  return *command_runtime_;
}

int CommandTestRuntime::Run(const std::function<void(CommandRuntime&)>& body) {
  return TestRuntime::Run([this, &body](Runtime&) { body(*command_runtime_); });
}

}  // namespace rt::testing
