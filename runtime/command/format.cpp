#include <filesystem>

#include "runtime/command/shell_commands.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace rt {

namespace stdfs = std::filesystem;

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Formatting a drive here means emptying its folder of the files at its
// top; subfolders are left alone. The drive C: and any drive whose folder is
// or holds the current directory are refused, so the suite's own data can
// never be formatted away.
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

  const std::string* folder = context.drives.Folder(letter);
  if (folder == nullptr) {
    screen.PrintLine("Invalid drive specification");
    return Outcome::kFailed;
  }
  FileInfo info;
  if (context.fs.Stat(*folder, &info) != 0 || !info.is_directory) {
    screen.PrintLine(std::string("Not ready reading drive ") + letter);
    return Outcome::kFailed;
  }
  if (letter == 'C' || InsideFolder(context.root, *folder)) {
    screen.PrintLine("Cannot format the drive that holds the current directory");
    return Outcome::kFailed;
  }
  std::vector<FileInfo> entries;
  if (const int error = context.fs.List(*folder, &entries); error != 0) {
    screen.PrintLine(DosErrorText(error));
    return Outcome::kFailed;
  }
  Outcome outcome = Outcome::kDone;
  for (const FileInfo& entry : entries) {
    const std::string host = *folder + "/" + entry.name;
    std::error_code error;
    if (entry.is_directory || !stdfs::is_regular_file(stdfs::symlink_status(host, error))) continue;
    if (const int removed = context.fs.Remove(host); removed != 0) {
      screen.PrintLine(DosErrorText(removed) + " - " + UpperCase(entry.name));
      outcome = Outcome::kFailed;
    }
  }
  screen.PrintLine(outcome == Outcome::kDone ? "Format complete" : "Format failed");
  return outcome;
}

}  // namespace rt
