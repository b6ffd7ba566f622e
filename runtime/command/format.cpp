#include "runtime/command/shell_commands.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/temporary_file.h"

namespace rt {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Formatting a drive here means erasing from its folder what a DOS disk
// could hold: the regular files at its top with DOS names, and the
// temporaries a killed copy left there. Everything else (dotfiles, longer
// names, subfolders) is left alone and counted. C: and any drive whose
// folder holds the suite's data are refused.
Outcome RunFormat(ShellContext& context, const CommandArguments& arguments) {
  Screen& screen = context.screen;
  const std::string& drive = arguments[0];
  if (drive.size() != 2 || !IsLetter(drive[0]) || drive[1] != ':') {
    screen.PrintLine("Invalid drive specification");
    return Outcome::kFailed;
  }
  const char letter = UpperCase(drive)[0];
  screen.PrintText(std::string("Insert new disk for drive ") + letter +
                   ": and press ENTER when ready...");
  context.keyboard.ReadLine(screen);

  const std::string* folder = DriveFolder(context, letter);
  if (folder == nullptr) return Outcome::kFailed;
  if (letter == 'C' || OverlapWithSuite(context, *folder) != SuiteOverlap::kNone) {
    screen.PrintLine(std::string("Drive ") + letter + ": holds the suite's own data; not formatted");
    screen.PrintLine("Its folder " + *folder);
    return Outcome::kFailed;
  }
  std::vector<FileInfo> entries;
  if (const int error = context.fs.ListNames(*folder, &entries); error != 0) {
    screen.PrintLine(DosErrorText(error));
    return Outcome::kFailed;
  }
  Outcome outcome = Outcome::kDone;
  int erased = 0;
  int kept = 0;
  for (const FileInfo& entry : entries) {
    const bool disk_file = !entry.is_directory && !entry.is_special &&
                           (IsDosFileName(entry.name) || IsTemporaryName(entry.name));
    // A symbolic link is erased as the link itself; what it points to stays.
    if (!disk_file) {
      ++kept;
      continue;
    }
    if (const int removed = context.fs.Remove(*folder + "/" + entry.name); removed != 0) {
      screen.PrintLine(DosErrorText(removed) + " - " + UpperCase(entry.name));
      outcome = Outcome::kFailed;
      continue;
    }
    ++erased;
  }
  screen.PrintLine(outcome == Outcome::kDone ? "Format complete" : "Format failed");
  screen.PrintLine(kept == 0 ? ColumnText("%9d file(s) erased", erased)
                             : ColumnText("%9d file(s) erased, %d other entries kept", erased, kept));
  return outcome;
}

}  // namespace rt
