#include "runtime/command/shell_target.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "runtime/base/failure.h"
#include "runtime/command/wildcard.h"
#include "runtime/display/screen.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/temporary_file.h"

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

bool Holds(const std::vector<FileId>& ids, const FileId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The suite's directory and the directories above it, as places where a
// second path to them would show a file made through it.
void AddDirectoriesHoldingTheSuite(ShellContext& context, SuiteIdentity* suite) {
  std::string dir;
  if (context.fs.Canonical(context.root, &dir) != 0) dir = context.root;
  suite->places.push_back({dir, "the suite's directory"});
  for (size_t slash; (slash = dir.rfind('/')) != std::string::npos && dir != "/";) {
    dir = slash == 0 ? "/" : dir.substr(0, slash);
    suite->places.push_back({dir, "a folder holding the suite (" + dir + ")"});
  }
}

// The suite's directories by identity: its own chain, its data folders and
// the folders directly in them, and the data directory. A suite whose
// directory, or one of whose data folders, cannot be listed has no chain:
// nothing is known to lie apart from its data, so every drive counts as
// holding it (and only the data directory, when it is found, receives
// copies).
SuiteIdentity FindSuite(ShellContext& context) {
  SuiteIdentity suite;
  Identities& ids = context.ids;
  AddDirectoriesHoldingTheSuite(context, &suite);
  std::vector<FileInfo> entries;
  if (context.fs.ListNames(context.root, &entries) != 0) return suite;
  bool all_listed = true;
  for (const FileInfo& entry : entries) {
    const std::vector<std::string>& folders = context.folders.data_folders;
    const bool data_folder = std::any_of(folders.begin(), folders.end(), [&](const std::string& data) {
      return SameDosName(entry.name, data);
    });
    if (!data_folder || !entry.is_directory) continue;
    const std::string dir = context.root + "/" + entry.name;
    FileId id;
    if (ids.Of(dir, &id)) suite.data.push_back(id);
    suite.places.push_back({dir, entry.name});
    std::vector<FileInfo> inside;
    if (context.fs.ListNames(dir, &inside) != 0) {
      all_listed = false;
      continue;
    }
    for (const FileInfo& folder : inside) {
      if (!folder.is_directory) continue;
      if (ids.Of(dir + "/" + folder.name, &id)) suite.data.push_back(id);
      suite.places.push_back({dir + "/" + folder.name, entry.name + "\\" + folder.name});
    }
  }
  std::string host;
  FileId id;
  if (ResolveDosPath(context.fs, context.root, context.folders.data_directory, &host) == 0 && ids.Of(host, &id)) {
    suite.data_directory = id;
    suite.data.push_back(id);
  }
  if (all_listed) suite.chain = ids.ChainOf(context.root);
  return suite;
}

const SuiteIdentity& SuiteOf(ShellContext& context) {
  if (!context.suite) context.suite = FindSuite(context);
  return *context.suite;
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

bool IsUnwritable(int error) { return error == EROFS || error == EACCES || error == EPERM; }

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

bool InsideDrive(ShellContext& context, const std::string& path, const DosTarget& target) {
  return context.ids.LiesWithin(path, target.drive_id);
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

const DriveFolderFound* DriveFolder(ShellContext& context, char letter) {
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
  DriveFolderFound found;
  int error = context.fs.Canonical(*folder, &found.path);
  FileInfo info;
  if (error == 0 && (context.fs.Stat(found.path, &info) != 0 || !info.is_directory)) error = ENOTDIR;
  if (error != 0) {
    const std::string why = error == ENOENT    ? " does not exist"
                            : error == ENOTDIR ? " is not a folder"
                                               : ": " + CauseOf(error);
    screen.PrintLine(std::string("Not ready reading drive ") + letter);
    screen.PrintLine("Its folder " + *folder + why);
    return nullptr;
  }
  found.id = info.id;
  return &(context.resolved[letter] = std::move(found));
}

SuiteOverlap OverlapWithSuite(ShellContext& context, const std::string& dir) {
  const SuiteIdentity& suite = SuiteOf(context);
  const std::vector<FileId> chain = context.ids.ChainOf(dir);
  if (suite.chain.empty() || chain.empty() || Holds(suite.chain, chain.front())) {
    return SuiteOverlap::kHoldsTheSuite;
  }
  for (const FileId& id : chain) {
    if (Holds(suite.data, id)) return SuiteOverlap::kInItsData;
  }
  return SuiteOverlap::kNone;
}

namespace {

// The last name of a host path.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool HasEntry(FileSystem& fs, const std::string& dir, const std::string& name) {
  FileInfo info;
  return fs.Stat(dir + "/" + name, &info) == 0;
}

}  // namespace

ProbeFinding Probe(ShellContext& context, const std::string& dir,
                   const std::vector<ProbePlace>& places) {
  ProbeFinding finding;
  TemporaryFile probe;
  finding.error = probe.Create(context.fs, dir + "/zelmora-probe", nullptr);
  if (finding.error != 0) return finding;
  const std::string name = NameOf(probe.path());
  for (size_t i = 0; i < places.size(); ++i) {
    if (HasEntry(context.fs, places[i].host, name)) {
      finding.shows_up = true;
      finding.where = places[i].shown;
      finding.place = i;
      break;
    }
  }
  // A removal that fails is tried once more, so that a passing fault
  // leaves nothing behind; a probe that stays is a temporary of no program,
  // which the next copy or format there sweeps.
  const std::string path = probe.path();
  finding.error = probe.Discard();
  FileInfo info;
  if (finding.error != 0 && context.fs.Stat(path, &info) == 0) (void)context.fs.RemoveLeftover(path);
  return finding;
}

ProbeFinding ProbeForTheSuite(ShellContext& context, const std::string& dir) {
  return Probe(context, dir, SuiteOf(context).places);
}

const std::vector<ProbePlace>& SuitePlaces(ShellContext& context) { return SuiteOf(context).places; }

bool SameByIdentity(ShellContext& context, const std::string& a, const std::string& b) {
  FileId first, second;
  return context.ids.Of(a, &first) && context.ids.Of(b, &second) && first == second;
}

bool IsSuiteDataDirectory(ShellContext& context, const std::string& dir) {
  const SuiteIdentity& suite = SuiteOf(context);
  FileId id;
  return suite.data_directory && context.ids.Of(dir, &id) && id == *suite.data_directory;
}

NameIndex::NameIndex(FileSystem& fs, const std::string& dir) {
  std::vector<FileInfo> entries;
  if (fs.ListNames(dir, &entries) == 0) *this = NameIndex(entries);
}

NameIndex::NameIndex(const std::vector<FileInfo>& entries) {
  for (const FileInfo& entry : entries) {
    // In byte order, so the first of the names that differ only in case
    // stays the one found for them.
    folded_.emplace(UpperCase(entry.name), entry.name);
    exact_.insert(entry.name);
  }
}

std::string NameIndex::Find(const std::string& name) const {
  if (exact_.count(name) != 0) return name;
  const auto found = folded_.find(UpperCase(name));
  return found == folded_.end() ? name : found->second;
}

namespace {

// The argument's drive letter (C: when it has none) and the path after it;
// false, with the message, for a colon anywhere but after a first letter.
bool SplitDrive(Screen& screen, std::string_view argument, char* drive, std::string_view* path) {
  *drive = 'C';
  *path = argument;
  const size_t colon = argument.find(':');
  if (colon == std::string_view::npos) return true;
  if (colon != 1 || !IsLetter(argument[0])) {
    screen.PrintLine("Invalid drive specification");
    return false;
  }
  *drive = UpperCase(argument.substr(0, 1))[0];
  *path = argument.substr(2);
  return true;
}

// A path below its drive, taken apart at its last "".
struct PathParts {
  std::string_view relative;  // the path without a leading "" (a drive's
                              // current directory is its root)
  std::string_view dir_part;  // the directories, up to the last ""
  std::string_view name;      // the last name
};

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  parts.relative = path;
  while (!parts.relative.empty() && parts.relative.front() == '\\') parts.relative.remove_prefix(1);
  const size_t last = parts.relative.rfind('\\');
  if (last == std::string_view::npos) {
    parts.name = parts.relative;
  } else {
    parts.dir_part = parts.relative.substr(0, last);
    parts.name = parts.relative.substr(last + 1);
  }
  return parts;
}

// Wildcards only in the last name, and no name beginning with "." but "."
// and ".." themselves (no DOS name does).
bool NamesDosCouldWrite(const PathParts& parts) {
  std::string_view trimmed = parts.name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  return !HasWildcard(parts.dir_part) &&
         !(trimmed.starts_with('.') && trimmed != "." && trimmed != "..");
}

// The directory the names are in: found, a directory, and inside the drive.
bool FindDirectory(ShellContext& context, const PathParts& parts, DosTarget* target) {
  Screen& screen = context.screen;
  std::string dir_host = target->drive_folder;
  if (!parts.dir_part.empty()) {
    const int error = ResolveDosPath(context.fs, target->drive_folder, parts.dir_part, &dir_host);
    if (error != 0) {
      screen.PrintLine(DosErrorText(error));
      return false;
    }
  }
  if (!IsDirectory(context.fs, dir_host)) {
    screen.PrintLine("Path not found");
    return false;
  }
  if (!InsideDrive(context, dir_host, *target)) {
    screen.PrintLine("Access denied");
    return false;
  }
  target->dir_host = std::move(dir_host);
  return true;
}

// The last name, neither empty nor a pattern: a directory it names (all
// that is in it), else the one name, which may not exist yet.
bool FindLastName(ShellContext& context, std::string_view argument, const PathParts& parts,
                  DosTarget* target) {
  Screen& screen = context.screen;
  std::string host;
  const int error = ResolveDosPath(context.fs, target->drive_folder, parts.relative, &host);
  if (error != 0) {
    screen.PrintLine(DosErrorText(error));
    return false;
  }
  FileInfo info;
  if (context.fs.Stat(host, &info) == 0) {
    if (!InsideDrive(context, host, *target)) {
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
  target->host = std::move(host);
  return true;
}

}  // namespace

bool ParseTarget(ShellContext& context, std::string_view argument, DosTarget* target) {
  Screen& screen = context.screen;
  std::string_view path;
  if (!SplitDrive(screen, argument, &target->drive, &path)) return false;
  if (!ValidDosPath(path)) {
    screen.PrintLine("Invalid filename");
    return false;
  }
  const DriveFolderFound* folder = DriveFolder(context, target->drive);
  if (folder == nullptr) return false;
  target->drive_folder = folder->path;
  target->drive_id = folder->id;

  const PathParts parts = SplitPath(path);
  if (!NamesDosCouldWrite(parts)) {
    screen.PrintLine("Invalid filename");
    return false;
  }
  target->shown_prefix = std::string(argument.substr(0, argument.size() - parts.name.size()));
  if (!FindDirectory(context, parts, target)) return false;
  target->name = std::string(parts.name);
  if (parts.name.empty()) {
    target->kind = DosTarget::Kind::kDirectory;
    return true;
  }
  if (HasWildcard(parts.name)) {
    target->kind = DosTarget::Kind::kPattern;
    return true;
  }
  return FindLastName(context, argument, parts, target);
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
    if (info.is_link && !InsideDrive(context, host, target)) continue;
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
