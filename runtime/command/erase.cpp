#include "runtime/command/shell_commands.h"
#include "runtime/command/wildcard.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace rt {

namespace {

// DOS takes the first character that is not a blank.
bool Confirmed(const std::string& answer) {
  const size_t at = answer.find_first_not_of(" \t");
  return at != std::string::npos && (answer[at] == 'Y' || answer[at] == 'y');
}

}  // namespace

Outcome RunErase(ShellContext& context, const CommandArguments& arguments) {
  Screen& screen = context.screen;
  DosTarget target;
  if (!ParseTarget(context, arguments[0], &target)) return Outcome::kFailed;
  const std::vector<DosEntry> files = MatchEntries(context, target, false);
  if (files.empty()) {
    screen.PrintLine("File not found");
    return Outcome::kFailed;
  }
  const bool everything = target.kind == DosTarget::Kind::kDirectory ||
                          (target.kind == DosTarget::Kind::kPattern && MatchesEveryName(target.name));
  if (everything) {
    screen.PrintText("All files in directory will be deleted! Are you sure (Y/N)?");
    if (!Confirmed(context.keyboard.ReadLine(screen))) return Outcome::kFailed;
  }
  Outcome outcome = Outcome::kDone;
  for (const DosEntry& file : files) {
    const int error = context.fs.Remove(file.host);
    if (error != 0) {
      screen.PrintLine(DosErrorText(error) + " - " + UpperCase(file.name));
      outcome = Outcome::kFailed;
    }
  }
  return outcome;
}

}  // namespace rt
