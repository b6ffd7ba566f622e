#include "runtime/command/shell_commands.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/temporary_file.h"

namespace rt {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The drive's folder, once the user has put the disk in; nullptr, with the
// message, for a bad drive or one over the suite's own data.
const DriveFolderFound* DriveToFormat(ShellContext& context, const std::string& drive) {
  Screen& screen = context.screen;
  if (drive.size() != 2 || !IsLetter(drive[0]) || drive[1] != ':') {
    screen.PrintLine("Invalid drive specification");
    return nullptr;
  }
  const char letter = UpperCase(drive)[0];
  screen.PrintText(std::string("Insert new disk for drive ") + letter +
                   ": and press ENTER when ready...");
  context.keyboard.ReadLine(screen);
  const DriveFolderFound* folder = DriveFolder(context, letter);
  if (folder == nullptr) return nullptr;
  // By identity: a second path to the suite's folders (a bind mount, the
  // same disk mounted twice) is refused as the folders themselves are.
  const std::string refused = std::string("Drive ") + letter + ": holds the suite's own data; not formatted";
  if (letter == 'C' || OverlapWithSuite(context, folder->path) != SuiteOverlap::kNone) {
    screen.PrintLine(refused);
    screen.PrintLine("Its folder " + folder->path);
    return nullptr;
  }
  // By effect, for the second paths that show the suite's files under a
  // device of their own (an overlay, FUSE, a share looped back). A drive
  // that cannot be tried so is not formatted either: removing may work
  // where making a file does not (a full disk).
  const ProbeFinding probe = ProbeForTheSuite(context, folder->path);
  if (probe.shows_up) {
    screen.PrintLine(refused);
    screen.PrintLine("Its folder " + folder->path);
    screen.PrintLine("A file made there appeared in " + probe.where);
    return nullptr;
  }
  if (probe.error != 0) {
    screen.PrintLine(std::string("Drive ") + letter +
                     ": cannot be told apart from the suite's data; not formatted");
    screen.PrintLine("Its folder " + folder->path);
    screen.PrintLine(DosErrorText(probe.error) + " - a file to try it could not be made and removed");
    return nullptr;
  }
  return folder;
}

struct Erased {
  int erased = 0;
  int kept = 0;
  bool failed = false;
};

// Erases one entry of the folder if a DOS disk could hold it: a regular
// file with a DOS name, or a temporary that no copy at work holds.
void EraseEntry(ShellContext& context, const std::string& folder, const FileInfo& entry,
                Erased* erased) {
  const bool regular = !entry.is_directory && !entry.is_special;
  const bool dos_file = regular && IsDosFileName(entry.name);
  const bool temporary = regular && !dos_file && IsTemporaryName(entry.name);
  if (!dos_file && !temporary) {
    ++erased->kept;
    return;
  }
  // A symbolic link is erased as the link itself; what it points to stays.
  const std::string path = folder + "/" + entry.name;
  const int error = temporary ? context.fs.RemoveLeftover(path) : context.fs.Remove(path);
  if (temporary && (error == EBUSY || error == ELOOP)) {
    ++erased->kept;
    return;
  }
  if (error != 0) {
    context.screen.PrintLine(DosErrorText(error) + " - " + UpperCase(entry.name));
    erased->failed = true;
    return;
  }
  ++erased->erased;
}

}  // namespace

// Formatting a drive here means erasing from its folder what a DOS disk
// could hold: the regular files at its top with DOS names, and the
// temporaries a killed copy left there. Everything else (dotfiles, longer
// names, subfolders, the temporary of a copy at work) is left alone and
// counted. C: and any drive whose folder holds the suite's data are refused.
Outcome RunFormat(ShellContext& context, const CommandArguments& arguments) {
  Screen& screen = context.screen;
  const DriveFolderFound* folder = DriveToFormat(context, arguments[0]);
  if (folder == nullptr) return Outcome::kFailed;
  std::vector<FileInfo> entries;
  if (const int error = context.fs.ListNames(folder->path, &entries); error != 0) {
    screen.PrintLine(DosErrorText(error));
    return Outcome::kFailed;
  }
  Erased erased;
  for (const FileInfo& entry : entries) EraseEntry(context, folder->path, entry, &erased);
  screen.PrintLine(erased.failed ? "Format failed" : "Format complete");
  screen.PrintLine(erased.kept == 0
                       ? ColumnText("%9d file(s) erased", erased.erased)
                       : ColumnText("%9d file(s) erased, %d other entries kept", erased.erased,
                                    erased.kept));
  return erased.failed ? Outcome::kFailed : Outcome::kDone;
}

}  // namespace rt
