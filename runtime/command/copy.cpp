#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "runtime/command/shell_commands.h"
#include "runtime/command/wildcard.h"
#include "runtime/display/screen.h"
#include "runtime/files/temporary_file.h"

namespace rt {

namespace {

constexpr size_t kChunk = 64 * 1024;

// Copies one file through a temporary beside the destination (see
// temporary_file.h): the destination is either its old self or the whole
// new copy, which keeps the source's modification time and is never open to
// more users than the source or the file it replaces. `replaced` is what
// the destination is now (nullptr: there is none).
int CopyFile(FileSystem& fs, const DosEntry& source, const std::string& destination,
             const FileInfo* replaced) {
  std::unique_ptr<ReadableFile> in;
  if (const int error = fs.OpenRead(source.host, &in); error != 0) return error;
  TemporaryFile temp;
  if (const int error = temp.Create(fs, destination, replaced); error != 0) return error;
  if (const int error = temp.WriteCopy(*in, source.info); error != 0) return error;
  return temp.Rename();
}

// Where each file lands: the name a copy gives it in the destination, found
// in the destination's listing.
std::string TargetFor(const NameIndex& names, const DosTarget& destination, const DosEntry& file) {
  switch (destination.kind) {
    case DosTarget::Kind::kDirectory:
      return destination.dir_host + "/" + names.Find(file.name);
    case DosTarget::Kind::kPattern:
      return destination.dir_host + "/" + names.Find(ApplyDosPattern(destination.name, file.name));
    case DosTarget::Kind::kName:
      break;
  }
  return destination.host;
}

// The source and the destination (the current directory when there is
// none, as on DOS), neither of them a directory named by a last name.
bool ParseSourceAndDestination(ShellContext& context, const CommandArguments& arguments,
                               DosTarget* source, DosTarget* destination) {
  if (!ParseTarget(context, arguments[0], source) ||
      !ParseTarget(context, arguments.size() == 2 ? arguments[1] : std::string("C:"),
                   destination)) {
    return false;
  }
  for (const DosTarget* target : {source, destination}) {
    if (target->named_directory) {
      context.screen.PrintLine(DosErrorText(EISDIR) + " - " + UpperCase(target->shown_prefix));
      return false;
    }
  }
  return true;
}

// Of the suite's folders, only its data directory receives copies, and
// only through a drive that holds the whole suite: a backup never lands
// among the suite's own files. Decided by identity, for the drive's folder
// and for the directory the copies go to, so that no second path to the
// suite's folders (a bind mount, a disk mounted twice) leads in; and where
// identity finds the directory apart, by effect, so that no second path
// that shows the suite's files under a device of its own (an overlay,
// FUSE, a share looped back) does. A directory that cannot be tried so
// receives nothing.
//
// The same file made in the destination tells whether the source's
// directory is the destination's by such a path: then *same_directory is
// set, and CopyOne finds a file copied onto its own name to be itself, as
// identity finds it through a bind mount. Where the destination is the
// data directory, which is not tried for the suite, a file is made there
// for this alone; where it cannot be made and removed nothing is copied,
// unless the directory takes no file at all (each copy then says so).
bool MayReceiveCopies(ShellContext& context, const DosTarget& source, const DosTarget& destination,
                      bool* same_directory) {
  Screen& screen = context.screen;
  const ProbePlace source_place{source.dir_host, "the source"};
  // A second path that identity reveals has each file found to be itself.
  const bool look_in_source = !SameByIdentity(context, source.dir_host, destination.dir_host);
  *same_directory = false;
  const SuiteOverlap drive = OverlapWithSuite(context, destination.drive_folder);
  const SuiteOverlap dir = OverlapWithSuite(context, destination.dir_host);
  if (drive == SuiteOverlap::kHoldsTheSuite && IsSuiteDataDirectory(context, destination.dir_host)) {
    if (!look_in_source) return true;
    const ProbeFinding probe = Probe(context, destination.dir_host, {source_place});
    if (probe.error != 0 && !IsUnwritable(probe.error)) {
      screen.PrintLine("Nothing copied: " + UpperCase(source.shown_prefix) +
                       " cannot be told apart from " + UpperCase(destination.shown_prefix));
      screen.PrintLine(DosErrorText(probe.error) + " - a file to try it could not be made and removed");
      return false;
    }
    *same_directory = probe.shows_up;
    return true;
  }
  const std::string drive_text = std::string("Drive ") + destination.drive + ": ";
  if (drive != SuiteOverlap::kNone || dir != SuiteOverlap::kNone) {
    screen.PrintLine(drive_text + "holds the suite's own data; nothing copied onto it");
    screen.PrintLine("Its folder " + destination.drive_folder);
    return false;
  }
  std::vector<ProbePlace> places = SuitePlaces(context);
  const size_t suite_places = places.size();
  if (look_in_source) places.push_back(source_place);
  const ProbeFinding probe = Probe(context, destination.dir_host, places);
  if (probe.shows_up && probe.place < suite_places) {
    screen.PrintLine(drive_text + "holds the suite's own data; nothing copied onto it");
    screen.PrintLine("Its folder " + destination.drive_folder);
    screen.PrintLine("A file made there appeared in " + probe.where);
    return false;
  }
  if (probe.error != 0) {
    screen.PrintLine(drive_text + "cannot be told apart from the suite's data; nothing copied onto it");
    screen.PrintLine("Its folder " + destination.drive_folder);
    screen.PrintLine(DosErrorText(probe.error) + " - a file to try it could not be made and removed");
    return false;
  }
  *same_directory = probe.shows_up;
  return true;
}

// Sources that would land on one file (names that differ only in case, or
// several files onto one name) are none of them copied: the second would
// replace the first. Each such group is told; true when there is one.
bool MarkClashes(Screen& screen, const std::vector<DosEntry>& files,
                 const std::vector<std::string>& targets, std::vector<bool>* clashes) {
  std::map<std::string, std::vector<size_t>> landing;  // folded target -> sources
  for (size_t i = 0; i < files.size(); ++i) landing[UpperCase(targets[i])].push_back(i);
  clashes->assign(files.size(), false);
  bool any = false;
  for (const auto& [target, sources] : landing) {
    if (sources.size() < 2) continue;
    std::string names;
    for (const size_t i : sources) {
      (*clashes)[i] = true;
      names += (names.empty() ? "" : ", ") + files[i].name;
    }
    screen.PrintLine("Not copied, these names would land on one file - " + names);
    any = true;
  }
  return any;
}

enum class Step { kCopied, kFailed, kStop };

// Copies one file onto `target`, telling its name first; a full disk or a
// copy onto the file itself stops the command. With `same_directory` (the
// source's directory is the destination's by a path identity cannot
// reveal), a target of the source's own name is the source.
Step CopyOne(ShellContext& context, const DosTarget& source, const DosEntry& file,
             const std::string& target, bool same_directory) {
  Screen& screen = context.screen;
  screen.PrintLine(UpperCase(source.shown_prefix + file.name));
  FileInfo replaced;
  const bool exists = context.fs.Stat(target, &replaced) == 0;
  // The same file by another path (a bind mount or a second mount of its
  // folder, a link, a hard link, an overlay): replacing it by itself is no
  // copy.
  const bool itself =
      replaced.id == file.info.id || (same_directory && target.substr(target.rfind('/') + 1) == file.name);
  if (exists && itself) {
    screen.PrintLine("File cannot be copied onto itself");
    return Step::kStop;
  }
  const int error = CopyFile(context.fs, file, target, exists ? &replaced : nullptr);
  if (error == ENOSPC || error == EDQUOT) {
    screen.PrintLine("Insufficient disk space");
    return Step::kStop;
  }
  if (error != 0) {
    screen.PrintLine(DosErrorText(error));
    return Step::kFailed;
  }
  return Step::kCopied;
}

Outcome Copy(ShellContext& context, const CommandArguments& arguments, int* copied) {
  DosTarget source;
  DosTarget destination;
  bool same_directory = false;
  if (!ParseSourceAndDestination(context, arguments, &source, &destination) ||
      !MayReceiveCopies(context, source, destination, &same_directory)) {
    return Outcome::kFailed;
  }
  const std::vector<DosEntry> files = MatchEntries(context, source, false);
  if (files.empty()) {
    context.screen.PrintLine("File not found");
    return Outcome::kFailed;
  }
  // The destination is listed once: for the names the copies land on, and
  // for the temporaries of copies cut short there, which go first.
  std::vector<FileInfo> listed;
  if (context.fs.ListNames(destination.dir_host, &listed) != 0) listed.clear();
  (void)RemoveLeftoverTemporaries(context.fs, destination.dir_host, listed);
  const NameIndex names(listed);
  std::vector<std::string> targets;
  for (const DosEntry& file : files) targets.push_back(TargetFor(names, destination, file));
  std::vector<bool> clashes;
  Outcome outcome = MarkClashes(context.screen, files, targets, &clashes) ? Outcome::kFailed
                                                                          : Outcome::kDone;
  for (size_t i = 0; i < files.size(); ++i) {
    if (clashes[i]) continue;
    const Step step = CopyOne(context, source, files[i], targets[i], same_directory);
    if (step == Step::kCopied) {
      ++*copied;
      continue;
    }
    outcome = Outcome::kFailed;
    if (step == Step::kStop) break;
  }
  // The names renamed into the directory last as long as its entries do.
  if (*copied > 0) {
    if (const int error = context.fs.SyncDirectory(destination.dir_host); error != 0) {
      context.screen.PrintLine(DosErrorText(error));
      outcome = Outcome::kFailed;
    }
  }
  return outcome;
}

// Reads until `size` bytes are in or the file ends.
int ReadFull(ReadableFile& file, char* buffer, size_t size, size_t* got) {
  *got = 0;
  while (*got < size) {
    size_t part = 0;
    if (const int error = file.Read(buffer + *got, size - *got, &part); error != 0) return error;
    if (part == 0) break;
    *got += part;
  }
  return 0;
}

}  // namespace

bool CopyHolds(FileSystem& fs, const DosEntry& original, const std::string& copy) {
  FileInfo info, now;
  if (fs.Stat(copy, &info) != 0 || info.is_directory || info.size != original.info.size ||
      fs.Stat(original.host, &now) != 0) {
    return false;
  }
  // A "copy" that is the original itself (a link to it, its folder reached
  // by a bind mount) holds nothing once the original goes.
  if (info.id == now.id) return false;
  std::unique_ptr<ReadableFile> a, b;
  if (fs.OpenRead(original.host, &a) != 0 || fs.OpenRead(copy, &b) != 0) return false;
  const auto left = std::make_unique<char[]>(kChunk);
  const auto right = std::make_unique<char[]>(kChunk);
  for (;;) {
    size_t got_left = 0, got_right = 0;
    if (ReadFull(*a, left.get(), kChunk, &got_left) != 0 ||
        ReadFull(*b, right.get(), kChunk, &got_right) != 0 || got_left != got_right ||
        std::memcmp(left.get(), right.get(), got_left) != 0) {
      return false;
    }
    if (got_left == 0) return true;
  }
}

Outcome RunCopy(ShellContext& context, const CommandArguments& arguments) {
  int copied = 0;
  const Outcome outcome = Copy(context, arguments, &copied);
  context.screen.PrintLine(ColumnText("%9d file(s) copied", copied));
  return outcome;
}

}  // namespace rt
