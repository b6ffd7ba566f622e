#include "runtime/command/shell_target.h"

#include <cerrno>
#include <filesystem>

#include "runtime/command/wildcard.h"
#include "runtime/dos_path.h"
#include "runtime/failure.h"
#include "runtime/screen.h"

namespace rt {

namespace stdfs = std::filesystem;

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Bytes no DOS name may hold. ":" is refused here too: only the drive
// letter's colon belongs in an argument, and it has been split off already.
bool ValidDosPath(std::string_view path) {
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return false;
    switch (c) {
      case '/': case '<': case '>': case '|': case '"': case '+': case ';':
      case ',': case '=': case '[': case ']': case ':':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool IsDirectory(FileSystem& fs, const std::string& path) {
  FileInfo info;
  return fs.Stat(path, &info) == 0 && info.is_directory;
}

// Devices, pipes and sockets are not files to copy or erase. A path the host
// does not know (a file system that is not the disk) is taken as listed.
bool IsRegularFile(const std::string& host) {
  std::error_code error;
  const stdfs::file_status status = stdfs::status(host, error);
  return status.type() == stdfs::file_type::not_found || stdfs::is_regular_file(status);
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::vector<std::string> Arguments(const std::vector<std::string>& words) {
  std::vector<std::string> arguments;
  for (size_t i = 1; i < words.size(); ++i) {
    if (!words[i].empty()) arguments.push_back(words[i]);
  }
  return arguments;
}

std::string DosErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "Insufficient disk space";
    case ENOENT: return "File not found";
    case EINVAL:
    case ENAMETOOLONG: return "Invalid filename";
    case EACCES:
    case EPERM: return "Access denied";
    default: break;
  }
  std::string cause = CauseOf(error);
  if (!cause.empty() && cause[0] >= 'a' && cause[0] <= 'z') cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  return cause;
}

bool InsideFolder(const std::string& path, const std::string& folder) {
  std::error_code error;
  const stdfs::path real = stdfs::weakly_canonical(path, error);
  if (error) return false;
  const stdfs::path real_folder = stdfs::weakly_canonical(folder, error);
  if (error) return false;
  const stdfs::path relative = real.lexically_relative(real_folder);
  return !relative.empty() && *relative.begin() != "..";
}

std::string FindName(FileSystem& fs, const std::string& dir, const std::string& name) {
  std::vector<FileInfo> entries;
  if (fs.List(dir, &entries) != 0) return name;
  for (const FileInfo& entry : entries) {
    if (entry.name == name) return name;
  }
  for (const FileInfo& entry : entries) {
    if (SameDosName(entry.name, name)) return entry.name;
  }
  return name;
}

bool ParseTarget(ShellContext& context, std::string_view argument, DosTarget* target) {
  Screen& screen = context.screen;
  std::string_view path = argument;
  target->drive = 'C';
  const size_t colon = argument.find(':');
  if (colon != std::string_view::npos) {
    if (colon != 1 || !IsLetter(argument[0])) {
      screen.PrintLine("Invalid drive specification");
      return false;
    }
    target->drive = UpperCase(argument.substr(0, 1))[0];
    path = argument.substr(2);
  }
  if (!ValidDosPath(path)) {
    screen.PrintLine("Invalid filename");
    return false;
  }
  const std::string* folder = context.drives.Folder(target->drive);
  if (folder == nullptr) {
    screen.PrintLine("Invalid drive specification");
    return false;
  }
  if (!IsDirectory(context.fs, *folder)) {
    screen.PrintLine(std::string("Not ready reading drive ") + target->drive);
    return false;
  }
  target->drive_folder = *folder;

  // A drive's current directory is its root, so a leading "\" changes nothing.
  std::string_view relative = path;
  while (!relative.empty() && relative.front() == '\\') relative.remove_prefix(1);
  const size_t last = relative.rfind('\\');
  const std::string_view dir_part =
      last == std::string_view::npos ? std::string_view() : relative.substr(0, last);
  const std::string_view name = last == std::string_view::npos ? relative : relative.substr(last + 1);
  if (HasWildcard(dir_part)) {
    screen.PrintLine("Invalid filename");
    return false;
  }
  target->shown_prefix = std::string(argument.substr(0, argument.size() - name.size()));

  std::string dir_host = *folder;
  if (!dir_part.empty()) {
    const int error = ResolveDosPath(context.fs, *folder, dir_part, &dir_host);
    if (error != 0) {
      screen.PrintLine(DosErrorText(error));
      return false;
    }
  }
  if (!IsDirectory(context.fs, dir_host)) {
    screen.PrintLine("Path not found");
    return false;
  }
  if (!InsideFolder(dir_host, *folder)) {
    screen.PrintLine("Access denied");
    return false;
  }
  target->dir_host = dir_host;
  target->name = std::string(name);

  if (name.empty()) {
    target->kind = DosTarget::Kind::kDirectory;
    return true;
  }
  if (HasWildcard(name)) {
    target->kind = DosTarget::Kind::kPattern;
    return true;
  }
  std::string host;
  const int error = ResolveDosPath(context.fs, *folder, relative, &host);
  if (error != 0) {
    screen.PrintLine(DosErrorText(error));
    return false;
  }
  FileInfo info;
  if (context.fs.Stat(host, &info) == 0) {
    if (!InsideFolder(host, *folder)) {
      screen.PrintLine("Access denied");
      return false;
    }
    if (info.is_directory) {
      target->kind = DosTarget::Kind::kDirectory;
      target->dir_host = host;
      target->name.clear();
      target->shown_prefix = std::string(argument);
      if (!target->shown_prefix.ends_with('\\') && !target->shown_prefix.ends_with(':')) {
        target->shown_prefix += '\\';
      }
      return true;
    }
  }
  target->kind = DosTarget::Kind::kName;
  target->host = host;
  return true;
}

std::vector<DosEntry> MatchEntries(ShellContext& context, const DosTarget& target,
                                   bool with_directories) {
  std::vector<DosEntry> entries;
  auto take = [&](const FileInfo& info, const std::string& host) {
    if (!InsideFolder(host, target.drive_folder)) return;
    if (info.is_directory) {
      if (!with_directories) return;
    } else if (!IsRegularFile(host)) {
      return;
    }
    entries.push_back(DosEntry{info.name, host, info});
  };
  if (target.kind == DosTarget::Kind::kName) {
    FileInfo info;
    if (context.fs.Stat(target.host, &info) != 0) return entries;
    info.name = stdfs::path(target.host).filename().string();
    take(info, target.host);
    return entries;
  }
  std::vector<FileInfo> listed;
  if (context.fs.List(target.dir_host, &listed) != 0) return entries;
  for (const FileInfo& info : listed) {
    if (target.kind == DosTarget::Kind::kPattern && !MatchesDosPattern(target.name, info.name)) {
      continue;
    }
    take(info, target.dir_host + "/" + info.name);
  }
  return entries;
}

}  // namespace rt
