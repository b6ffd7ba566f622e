#include "runtime/command/command.h"


namespace rt {

Outcome RunCommand(CommandRuntime& runtime, const Command& command) {
  return runtime.commands.Run(command);
}

}  // namespace rt
