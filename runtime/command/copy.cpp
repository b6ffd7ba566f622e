#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "runtime/cleanup.h"
#include "runtime/command/shell_commands.h"
#include "runtime/command/wildcard.h"
#include "runtime/screen.h"

namespace rt {

namespace {

constexpr size_t kChunk = 64 * 1024;

// Copies one file: the whole text is written under a temporary name beside
// the destination, flushed to stable storage and closed, and only then
// renamed over the destination, so the destination is either its old self
// or the whole new copy. On a failure the temporary is removed again; while
// it exists it is registered, so a signal removes it too. The copy keeps
// the source's modification time; its permission bits are those of the
// source, narrowed to those of the file it replaces, so a copy is never
// open to more users than either.
int CopyFile(FileSystem& fs, const DosEntry& source, const std::string& dir,
             const std::string& destination) {
  std::string data;
  int error = fs.ReadAll(source.host, &data);
  if (error != 0) return error;
  std::uint32_t mode = source.info.mode & 0777;
  FileInfo replaced;
  if (fs.Stat(destination, &replaced) == 0 && !replaced.is_directory) mode &= replaced.mode;
  static unsigned counter = 0;
  std::string temp;
  std::unique_ptr<WritableFile> file;
  int slot = -1;
  {
    // No signal between the creation and the registration, or the
    // temporary would outlive the process.
    DeferredSignals deferred;
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      temp = dir + "/" + kCopyTemporaryPrefix + std::to_string(getpid()) + "-" +
             std::to_string(++counter);
      error = fs.Create(temp, &file);
    }
    if (error != 0) return error;
    slot = RegisterTempFile(temp);
  }
  for (size_t at = 0; at < data.size() && error == 0; at += kChunk) {
    error = file->Append(std::string_view(data).substr(at, kChunk));
  }
  if (error == 0) file->KeepAttributes(mode, source.info.mtime, source.info.mtime_nsec);
  if (error == 0) error = file->Sync();
  const int closed = file->Close();
  if (error == 0) error = closed;
  if (error == 0) error = fs.Rename(temp, destination);
  if (error != 0) fs.Remove(temp);
  ReleaseTempFile(slot);
  return error;
}

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  std::string real_a, real_b;
  return fs.Canonical(a, &real_a) == 0 && fs.Canonical(b, &real_b) == 0 && real_a == real_b;
}

// Where each file lands: the name a copy gives it in the destination.
std::string TargetFor(FileSystem& fs, const DosTarget& destination, const DosEntry& file) {
  switch (destination.kind) {
    case DosTarget::Kind::kDirectory:
      return destination.dir_host + "/" + FindName(fs, destination.dir_host, file.name);
    case DosTarget::Kind::kPattern:
      return destination.dir_host + "/" +
             FindName(fs, destination.dir_host, ApplyDosPattern(destination.name, file.name));
    case DosTarget::Kind::kName:
      break;
  }
  return destination.host;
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
  std::vector<std::string> targets;
  std::map<std::string, std::vector<size_t>> landing;  // folded target -> sources
  for (size_t i = 0; i < files.size(); ++i) {
    targets.push_back(TargetFor(context.fs, destination, files[i]));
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
    if (SameFile(context.fs, file.host, targets[i])) {
      screen.PrintLine("File cannot be copied onto itself");
      return Outcome::kFailed;
    }
    const int error = CopyFile(context.fs, file, destination.dir_host, targets[i]);
    if (error == ENOSPC || error == EDQUOT) {
      screen.PrintLine("Insufficient disk space");
      return Outcome::kFailed;
    }
    if (error != 0) {
      screen.PrintLine(DosErrorText(error));
      outcome = Outcome::kFailed;
      continue;
    }
    ++*copied;
  }
  return outcome;
}

}  // namespace

bool CopyHolds(FileSystem& fs, const DosEntry& original, const std::string& copy) {
  FileInfo info;
  if (fs.Stat(copy, &info) != 0 || info.is_directory || info.size != original.info.size) {
    return false;
  }
  std::string original_data, copy_data;
  return fs.ReadAll(original.host, &original_data) == 0 && fs.ReadAll(copy, &copy_data) == 0 &&
         original_data == copy_data;
}

Outcome RunCopy(ShellContext& context, const CommandArguments& arguments) {
  int copied = 0;
  const Outcome outcome = Copy(context, arguments, &copied);
  context.screen.PrintLine(ColumnText("%9d file(s) copied", copied));
  return outcome;
}

}  // namespace rt
