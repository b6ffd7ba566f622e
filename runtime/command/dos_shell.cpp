#include "runtime/command/dos_shell.h"

#include "runtime/command/shell_commands.h"
#include "runtime/display/screen.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/temporary_file.h"

namespace rt {

DosShell::DosShell(Screen& screen, Keyboard& keyboard, FileSystem& fs, std::string root,
                   SuiteFolders folders)
    : screen_(screen), keyboard_(keyboard), fs_(fs), root_(std::move(root)),
      folders_(std::move(folders)) {}

// Every command runs here, in this process: the words are looked at one by
// one and never handed to a shell, so nothing in an argument can become
// command syntax.
Outcome DosShell::Run(const Command& command) {
  if (command.words.empty()) return Outcome::kDone;
  // The drive table is read afresh for every command, so a changed
  // drives.cfg counts from the next command on.
  ShellContext context{screen_, keyboard_, fs_, root_, folders_, DriveTable::Load(fs_, root_),
                       command.copies_on};
  const std::string verb = UpperCase(command.words[0]);
  const CommandArguments arguments = Arguments(command.words);
  // Each verb with the arguments it takes, at least and at most.
  struct Verb {
    const char* name;
    Outcome (*run)(ShellContext&, const CommandArguments&);
    size_t least, most;
  };
  static constexpr Verb kVerbs[] = {
      {"DIR", RunDir, 0, 1},       {"COPY", RunCopy, 1, 2},     {"ERASE", RunErase, 1, 1},
      {"DEL", RunErase, 1, 1},     {"FORMAT", RunFormat, 1, 1},
  };
  for (const Verb& known : kVerbs) {
    if (verb != known.name) continue;
    if (arguments.size() < known.least) {
      screen_.PrintLine("Required parameter missing");
      return Outcome::kFailed;
    }
    if (arguments.size() > known.most) {
      screen_.PrintLine("Too many parameters");
      return Outcome::kFailed;
    }
    return known.run(context, arguments);
  }
  screen_.PrintLine("Bad command or file name");
  return Outcome::kFailed;
}

void DosShell::RemoveLeftovers() {
  std::string compact;
  if (ResolveDosPath(fs_, root_, folders_.data_directory, &compact) != 0) return;
  (void)RemoveLeftoverTemporaries(fs_, compact);
}

std::function<void(Runtime&)> WithDosShell(SuiteFolders folders,
                                           std::function<void(CommandRuntime&)> program) {
  return [folders = std::move(folders), program = std::move(program)](Runtime& runtime) {
    DosShell shell(runtime.screen, runtime.keyboard, runtime.fs, runtime.root, folders);
    shell.RemoveLeftovers();
    CommandRuntime with_shell{runtime, shell};
    program(with_shell);
  };
}

}  // namespace rt
