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
// more users than the source or the file it replaces.
int CopyFile(FileSystem& fs, const DosEntry& source, const std::string& destination) {
  std::unique_ptr<ReadableFile> in;
  if (const int error = fs.OpenRead(source.host, &in); error != 0) return error;
  TemporaryFile temp;
  if (const int error = temp.Create(fs, destination); error != 0) return error;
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

std::string Resolved(FileSystem& fs, const std::string& dir) {
  std::string real;
  return fs.Canonical(dir, &real) == 0 ? real : dir;
}

Outcome Copy(ShellContext& context, const CommandArguments& arguments, int* copied) {
  Screen& screen = context.screen;
  DosTarget source;
  DosTarget destination;
  // Without a destination, DOS copies into the current directory.
  if (!ParseTarget(context, arguments[0], &source) ||
      !ParseTarget(context, arguments.size() == 2 ? arguments[1] : std::string("C:"),
                   &destination)) {
    return Outcome::kFailed;
  }
  for (const DosTarget* target : {&source, &destination}) {
    if (target->named_directory) {
      screen.PrintLine(DosErrorText(EISDIR) + " - " + UpperCase(target->shown_prefix));
      return Outcome::kFailed;
    }
  }
  // Of the suite's folders, only its data directory receives copies, and
  // only through a drive that holds the whole suite: a backup never lands
  // among the suite's own files.
  const SuiteOverlap overlap = OverlapWithSuite(context, destination.drive_folder);
  if (overlap == SuiteOverlap::kInItsData ||
      (overlap == SuiteOverlap::kHoldsTheSuite &&
       !IsSuiteDataDirectory(context, destination.dir_host))) {
    screen.PrintLine(std::string("Drive ") + destination.drive +
                     ": holds the suite's own data; nothing copied onto it");
    screen.PrintLine("Its folder " + destination.drive_folder);
    return Outcome::kFailed;
  }
  const std::vector<DosEntry> files = MatchEntries(context, source, false);
  if (files.empty()) {
    screen.PrintLine("File not found");
    return Outcome::kFailed;
  }
  // Sources that would land on one file (names that differ only in case, or
  // several files onto one name) are none of them copied: the second would
  // replace the first.
  const NameIndex names(context.fs, destination.dir_host);
  const bool same_directory =
      Resolved(context.fs, source.dir_host) == Resolved(context.fs, destination.dir_host);
  std::vector<std::string> targets;
  std::map<std::string, std::vector<size_t>> landing;  // folded target -> sources
  for (size_t i = 0; i < files.size(); ++i) {
    targets.push_back(TargetFor(names, destination, files[i]));
    landing[UpperCase(targets.back())].push_back(i);
  }
  Outcome outcome = Outcome::kDone;
  std::vector<bool> clashes(files.size(), false);
  for (const auto& [target, sources] : landing) {
    if (sources.size() < 2) continue;
    std::string names;
    for (const size_t i : sources) {
      clashes[i] = true;
      names += (names.empty() ? "" : ", ") + files[i].name;
    }
    screen.PrintLine("Not copied, these names would land on one file - " + names);
    outcome = Outcome::kFailed;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (clashes[i]) continue;
    const DosEntry& file = files[i];
    screen.PrintLine(UpperCase(source.shown_prefix + file.name));
    if (same_directory && UpperCase(targets[i].substr(targets[i].rfind('/') + 1)) ==
                              UpperCase(file.name)) {
      screen.PrintLine("File cannot be copied onto itself");
      outcome = Outcome::kFailed;
      break;
    }
    const int error = CopyFile(context.fs, file, targets[i]);
    if (error == ENOSPC || error == EDQUOT) {
      screen.PrintLine("Insufficient disk space");
      outcome = Outcome::kFailed;
      break;
    }
    if (error != 0) {
      screen.PrintLine(DosErrorText(error));
      outcome = Outcome::kFailed;
      continue;
    }
    ++*copied;
  }
  // The names renamed into the directory last as long as its entries do.
  if (*copied > 0) {
    if (const int error = context.fs.SyncDirectory(destination.dir_host); error != 0) {
      screen.PrintLine(DosErrorText(error));
      outcome = Outcome::kFailed;
    }
  }
  return outcome;
}

}  // namespace

namespace {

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
  FileInfo info;
  if (fs.Stat(copy, &info) != 0 || info.is_directory || info.size != original.info.size) {
    return false;
  }
  // A "copy" that is the original itself (a link to it) holds nothing once
  // the original goes.
  if (Resolved(fs, copy) == Resolved(fs, original.host)) return false;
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
