#include "runtime/command/shell_target.h"

#include <cerrno>

#include "runtime/command/wildcard.h"
#include "runtime/files/dos_path.h"
#include "runtime/program/failure.h"
#include "runtime/display/screen.h"

namespace rt {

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

// The folders below the suite's directory that hold its own data.
const char* const kSuiteDataFolders[] = {"MORVADEX", "aNEW#", "tempstor"};
// The one of them that restores fill.
const char kSuiteDataDirectory[] = "MORVADEX\\compact";

// True when the resolved `path` is the resolved `folder` or lies below it.
bool Within(const std::string& path, const std::string& folder) {
  if (folder == "/") return !path.empty() && path.front() == '/';
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// The resolved path of `path`, which may not exist yet: then its directory
// is resolved and the last name kept. Empty when neither exists.
std::string ResolvedPath(FileSystem& fs, const std::string& path) {
  std::string real;
  if (fs.Canonical(path, &real) == 0) return real;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (fs.Canonical(slash == 0 ? "/" : p.substr(0, slash), &real) != 0) return std::string();
  return (real == "/" ? "" : real) + p.substr(slash);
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
    // A folder on the way that is missing, empty (two "\" in a row) or a
    // file: what DOS said of every such path.
    case ENOTDIR: return "Path not found";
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

bool InsideFolder(FileSystem& fs, const std::string& path, const std::string& folder) {
  const std::string real = ResolvedPath(fs, path);
  return !real.empty() && Within(real, folder);
}

bool IsDosFileName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
      if (std::string_view("*?./\\:<>|\"+;,=[]").find(c) != std::string_view::npos) return false;
    }
  }
  return true;
}

const std::string* DriveFolder(ShellContext& context, char letter) {
  letter = UpperCase(std::string(1, letter))[0];
  if (const auto found = context.resolved.find(letter); found != context.resolved.end()) {
    return &found->second;
  }
  Screen& screen = context.screen;
  const std::string* folder = context.drives.Folder(letter);
  if (folder == nullptr) {
    screen.PrintLine("Invalid drive specification");
    screen.PrintLine(std::string("Drive ") + letter + ": is missing from drives.cfg");
    for (const std::string& problem : context.drives.problems()) screen.PrintLine(problem);
    return nullptr;
  }
  std::string real;
  int error = context.fs.Canonical(*folder, &real);
  FileInfo info;
  if (error == 0 && (context.fs.Stat(real, &info) != 0 || !info.is_directory)) error = ENOTDIR;
  if (error != 0) {
    const std::string why = error == ENOENT    ? " does not exist"
                            : error == ENOTDIR ? " is not a folder"
                                               : ": " + CauseOf(error);
    screen.PrintLine(std::string("Not ready reading drive ") + letter);
    screen.PrintLine("Its folder " + *folder + why);
    return nullptr;
  }
  std::string& slot = context.resolved[letter];
  slot = std::move(real);
  return &slot;
}

SuiteOverlap OverlapWithSuite(ShellContext& context, const std::string& folder) {
  std::string root = ResolvedPath(context.fs, context.root);
  if (root.empty()) root = context.root;
  if (Within(root, folder)) return SuiteOverlap::kHoldsTheSuite;
  std::vector<FileInfo> entries;
  if (context.fs.List(root, &entries) != 0) return SuiteOverlap::kNone;
  for (const FileInfo& entry : entries) {
    for (const char* data : kSuiteDataFolders) {
      if (!SameDosName(entry.name, data)) continue;
      const std::string real = ResolvedPath(context.fs, root + "/" + entry.name);
      if (!real.empty() && Within(folder, real)) return SuiteOverlap::kInItsData;
    }
  }
  return SuiteOverlap::kNone;
}

bool IsSuiteDataDirectory(ShellContext& context, const std::string& dir) {
  std::string host;
  if (ResolveDosPath(context.fs, context.root, kSuiteDataDirectory, &host) != 0) return false;
  const std::string real = ResolvedPath(context.fs, host);
  return !real.empty() && real == ResolvedPath(context.fs, dir);
}

NameIndex::NameIndex(FileSystem& fs, const std::string& dir) {
  std::vector<FileInfo> entries;
  if (fs.ListNames(dir, &entries) != 0) return;
  for (FileInfo& entry : entries) {
    // In byte order, so the first of the names that differ only in case
    // stays the one found for them.
    folded_.emplace(UpperCase(entry.name), entry.name);
    exact_.insert(std::move(entry.name));
  }
}

std::string NameIndex::Find(const std::string& name) const {
  if (exact_.count(name) != 0) return name;
  const auto found = folded_.find(UpperCase(name));
  return found == folded_.end() ? name : found->second;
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
  const std::string* folder = DriveFolder(context, target->drive);
  if (folder == nullptr) return false;
  target->drive_folder = *folder;

  // A drive's current directory is its root, so a leading "\" changes nothing.
  std::string_view relative = path;
  while (!relative.empty() && relative.front() == '\\') relative.remove_prefix(1);
  const size_t last = relative.rfind('\\');
  const std::string_view dir_part =
      last == std::string_view::npos ? std::string_view() : relative.substr(0, last);
  const std::string_view name = last == std::string_view::npos ? relative : relative.substr(last + 1);
  // No DOS name begins with "."; only "." and ".." themselves do.
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (HasWildcard(dir_part) ||
      (trimmed.starts_with('.') && trimmed != "." && trimmed != "..")) {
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
  if (!InsideFolder(context.fs, dir_host, *folder)) {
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
    if (!InsideFolder(context.fs, host, *folder)) {
      screen.PrintLine("Access denied");
      return false;
    }
    if (info.is_directory) {
      target->kind = DosTarget::Kind::kDirectory;
      target->named_directory = true;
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
  if (target.kind == DosTarget::Kind::kName) {
    FileInfo info;
    if (context.fs.Stat(target.host, &info) != 0 || info.is_special) return entries;
    if (info.is_directory && !with_directories) return entries;
    info.name = target.host.substr(target.host.rfind('/') + 1);
    entries.push_back(DosEntry{info.name, target.host, info});
    return entries;
  }
  // The listing of `dir` shows sizes and times of everything; copy and
  // erase need them only of the files they take.
  std::vector<FileInfo> listed;
  const int error = with_directories ? context.fs.List(target.dir_host, &listed)
                                     : context.fs.ListNames(target.dir_host, &listed);
  if (error != 0) return entries;
  for (FileInfo& info : listed) {
    if (info.name.starts_with('.') || info.is_special) continue;
    if (info.is_directory && !with_directories) continue;
    if (target.kind == DosTarget::Kind::kPattern && !MatchesDosPattern(target.name, info.name)) {
      continue;
    }
    const std::string host = target.dir_host + "/" + info.name;
    // The directory lies in the drive's folder; only a link can lead out.
    if (info.is_link && !InsideFolder(context.fs, host, target.drive_folder)) continue;
    if (!with_directories) {
      FileInfo details;
      if (context.fs.Stat(host, &details) != 0 || details.is_directory || details.is_special) {
        continue;
      }
      details.name = info.name;
      details.is_link = info.is_link;
      info = std::move(details);
    }
    entries.push_back(DosEntry{info.name, host, std::move(info)});
  }
  return entries;
}

}  // namespace rt
