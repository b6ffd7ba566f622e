#include "runtime/command/command.h"


namespace rt {

std::string Command::Text() const {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

Outcome RunCommand(CommandRuntime& runtime, const Command& command) {
  return runtime.commands.Run(command);
}

}  // namespace rt
