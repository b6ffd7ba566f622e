#include "runtime/command/dos_shell.h"

#include "runtime/command/shell_commands.h"
#include "runtime/screen.h"

namespace rt {

DosShell::DosShell(Screen& screen, Keyboard& keyboard, FileSystem& fs, std::string root)
    : screen_(screen), keyboard_(keyboard), fs_(fs), root_(std::move(root)) {}

// Every command runs here, in this process: the words are looked at one by
// one and never handed to a shell, so nothing in an argument can become
// command syntax.
Outcome DosShell::Run(const Command& command) {
  if (command.words.empty()) return Outcome::kDone;
  // The drive table is read afresh for every command, so a changed
  // drives.cfg counts from the next command on.
  ShellContext context{screen_, keyboard_, fs_, root_, DriveTable::Load(fs_, root_)};
  const std::string verb = UpperCase(command.words[0]);
  const CommandArguments arguments = Arguments(command.words);
  if (verb == "DIR") return RunDir(context, arguments);
  if (verb == "COPY") return RunCopy(context, arguments);
  if (verb == "ERASE" || verb == "DEL") return RunErase(context, arguments);
  if (verb == "FORMAT") return RunFormat(context, arguments);
  screen_.PrintLine("Bad command or file name");
  return Outcome::kFailed;
}

}  // namespace rt
