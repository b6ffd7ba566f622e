#include "runtime/command/dos_shell.h"

#include "runtime/screen.h"

namespace rt {

DosShell::DosShell(Screen& screen, Keyboard& keyboard, FileSystem& fs, std::string root)
    : screen_(screen), keyboard_(keyboard), fs_(fs), root_(std::move(root)) {}

// Commands are added verb by verb; an unknown verb is answered as DOS does.
Outcome DosShell::Run(const Command&) {
  screen_.PrintLine("Bad command or file name");
  return Outcome::kFailed;
}

}  // namespace rt
