#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "runtime/cleanup.h"
#include "runtime/command/shell_commands.h"
#include "runtime/command/wildcard.h"
#include "runtime/screen.h"

namespace rt {

namespace stdfs = std::filesystem;

namespace {

constexpr size_t kChunk = 64 * 1024;

// Copies one file: the whole text is written under a temporary name beside
// the destination, flushed to stable storage and closed, and only then
// renamed over the destination, so the destination is either its old self
// or the whole new copy. On a failure the temporary is removed again; while
// it exists it is registered, so a signal removes it too.
int CopyFile(FileSystem& fs, const std::string& source, const std::string& dir,
             const std::string& destination) {
  std::string data;
  int error = fs.ReadAll(source, &data);
  if (error != 0) return error;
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
      temp = dir + "/.zelmora-copy-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
      error = fs.Create(temp, &file);
    }
    if (error != 0) return error;
    slot = RegisterTempFile(temp);
  }
  for (size_t at = 0; at < data.size() && error == 0; at += kChunk) {
    error = file->Append(std::string_view(data).substr(at, kChunk));
  }
  if (error == 0) error = file->Sync();
  const int closed = file->Close();
  if (error == 0) error = closed;
  if (error == 0) error = fs.Rename(temp, destination);
  if (error != 0) fs.Remove(temp);
  ReleaseTempFile(slot);
  return error;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (stdfs::equivalent(a, b, error)) return true;
  const stdfs::path real_a = stdfs::weakly_canonical(a, error);
  if (error) return false;
  const stdfs::path real_b = stdfs::weakly_canonical(b, error);
  return !error && real_a == real_b;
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
  const std::vector<DosEntry> files = MatchEntries(context, source, false);
  if (files.empty()) {
    screen.PrintLine("File not found");
    return Outcome::kFailed;
  }
  Outcome outcome = Outcome::kDone;
  for (const DosEntry& file : files) {
    std::string target_host;
    switch (destination.kind) {
      case DosTarget::Kind::kDirectory:
        target_host = destination.dir_host + "/" + FindName(context.fs, destination.dir_host, file.name);
        break;
      case DosTarget::Kind::kPattern: {
        const std::string name = ApplyDosPattern(destination.name, file.name);
        target_host = destination.dir_host + "/" + FindName(context.fs, destination.dir_host, name);
        break;
      }
      case DosTarget::Kind::kName:
        target_host = destination.host;
        break;
    }
    screen.PrintLine(UpperCase(source.shown_prefix + file.name));
    if (SameFile(file.host, target_host)) {
      screen.PrintLine("File cannot be copied onto itself");
      return Outcome::kFailed;
    }
    const int error = CopyFile(context.fs, file.host, destination.dir_host, target_host);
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

Outcome RunCopy(ShellContext& context, const CommandArguments& arguments) {
  int copied = 0;
  const Outcome outcome = Copy(context, arguments, &copied);
  context.screen.PrintLine(ColumnText("%9d file(s) copied", copied));
  return outcome;
}

}  // namespace rt
