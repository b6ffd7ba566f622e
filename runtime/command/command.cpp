#include "runtime/command/command.h"

#include "runtime/program.h"
#include "runtime/screen.h"

namespace rt {

std::string Command::Text() const {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

Outcome RunCommand(Runtime& runtime, const Command& command) {
  return runtime.commands.Run(command);
}

}  // namespace rt
