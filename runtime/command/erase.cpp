#include <cerrno>
#include <optional>

#include "runtime/command/shell_commands.h"
#include "runtime/command/wildcard.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"

namespace rt {

namespace {

// DOS takes the first character that is not a blank.
bool Confirmed(const std::string& answer) {
  const size_t at = answer.find_first_not_of(" \t");
  return at != std::string::npos && (answer[at] == 'Y' || answer[at] == 'y');
}

}  // namespace

// With `copies_on` set, a file is erased only while an identical copy of it
// stands there: checked just before its removal, since the copy may have
// gone (another program, the user) while the dialogue waited.
Outcome RunErase(ShellContext& context, const CommandArguments& arguments) {
  Screen& screen = context.screen;
  DosTarget target;
  if (!ParseTarget(context, arguments[0], &target)) return Outcome::kFailed;
  if (target.named_directory) {
    screen.PrintLine(DosErrorText(EISDIR) + " - " + UpperCase(target.shown_prefix));
    return Outcome::kFailed;
  }
  DosTarget copies;
  if (!context.copies_on.empty()) {
    if (!ParseTarget(context, context.copies_on, &copies)) return Outcome::kFailed;
    if (copies.kind != DosTarget::Kind::kDirectory) {
      screen.PrintLine("Invalid directory - " + UpperCase(context.copies_on));
      return Outcome::kFailed;
    }
  }
  const std::vector<DosEntry> files = MatchEntries(context, target, false);
  if (files.empty()) {
    screen.PrintLine("File not found");
    return Outcome::kFailed;
  }
  // Copies that are the files themselves by a path identity cannot reveal
  // (an overlay, FUSE, a share looped back) hold nothing once they go. (By
  // identity, each file's check below finds its "copy" to be itself.)
  if (!context.copies_on.empty() && !SameByIdentity(context, target.dir_host, copies.dir_host)) {
    const std::string shown = UpperCase(context.copies_on);
    const ProbeFinding probe = Probe(context, target.dir_host, {{copies.dir_host, shown}});
    if (probe.shows_up) {
      screen.PrintLine("Nothing erased: " + shown + " is another path to these very files");
      return Outcome::kFailed;
    }
    // A directory where no file can be made is one where none can be
    // removed either: each removal below says so.
    if (probe.error != 0 && !IsUnwritable(probe.error)) {
      screen.PrintLine("Nothing erased: the copies on " + shown +
                       " cannot be told apart from these files");
      screen.PrintLine(DosErrorText(probe.error) +
                       " - a file to try it could not be made and removed");
      return Outcome::kFailed;
    }
  }
  const bool everything = target.kind == DosTarget::Kind::kDirectory ||
                          (target.kind == DosTarget::Kind::kPattern && MatchesEveryName(target.name));
  if (everything) {
    screen.PrintText("All files in directory will be deleted! Are you sure (Y/N)?");
    // A no leaves every file as it was, as the user asked: nothing failed.
    if (!Confirmed(context.keyboard.ReadLine(screen))) return Outcome::kDone;
  }
  Outcome outcome = Outcome::kDone;
  std::optional<NameIndex> copy_names;
  if (!context.copies_on.empty()) copy_names.emplace(context.fs, copies.dir_host);
  for (const DosEntry& file : files) {
    if (copy_names && !CopyHolds(context.fs, file, copies.dir_host + "/" + copy_names->Find(file.name))) {
      screen.PrintLine("Not erased, its copy on " + UpperCase(context.copies_on) +
                       " is gone or differs - " + UpperCase(file.name));
      outcome = Outcome::kFailed;
      continue;
    }
    const int error = context.fs.Remove(file.host);
    if (error != 0) {
      screen.PrintLine(DosErrorText(error) + " - " + UpperCase(file.name));
      outcome = Outcome::kFailed;
    }
  }
  return outcome;
}

}  // namespace rt
