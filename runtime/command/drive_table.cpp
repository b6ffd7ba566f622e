#include "runtime/command/drive_table.h"

#include <cerrno>
#include <cstdlib>

#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/text.h"

namespace rt {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The blanks around a line of the table and its folder: a line may have
// been written with tabs, or with DOS line ends.
std::string_view Trim(std::string_view s) { return rt::Trimmed(s, " \t\r"); }

// A line as it is quoted in a problem: bytes that are not printable shown
// as "?", and a long line cut.
std::string Quoted(std::string_view line) {
  std::string shown;
  for (const char c : line.substr(0, 60)) {
    shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  if (line.size() > 60) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

DriveTable::DriveTable(std::string root) { folders_['C'] = std::move(root); }

DriveTable DriveTable::Parse(std::string_view text, const std::string& root,
                             const std::string& home) {
  DriveTable table(root);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "drives.cfg line " + std::to_string(number) + ": ";
    // "<letter>:", blanks, then the folder.
    const std::string_view folder = line.size() < 2 ? std::string_view() : Trim(line.substr(2));
    if (line.size() < 3 || !IsLetter(line[0]) || line[1] != ':' || folder.empty() ||
        folder.find('\0') != std::string_view::npos) {
      table.problems_.push_back(where + "no drive letter and folder in " + Quoted(line));
      continue;
    }
    const char letter = Upper(line[0]);
    if (letter == 'C') {
      table.problems_.push_back(where + "C: is always the current directory");
      continue;
    }
    if (table.folders_.count(letter) != 0) {
      table.problems_.push_back(where + letter + ": is given again; line " +
                                std::to_string(table.lines_[letter]) + " holds");
      continue;
    }
    std::string host;
    if (folder == "~" || folder.starts_with("~/")) {
      if (home.empty()) {
        table.problems_.push_back(where + "\"~\" has no home directory (HOME is not set)");
        continue;
      }
      host = home + std::string(folder.substr(1));
    } else if (folder.front() == '/') {
      host = std::string(folder);
    } else {
      host = root + "/" + std::string(folder);
    }
    table.folders_[letter] = std::move(host);
    table.lines_[letter] = number;
  }
  return table;
}

DriveTable DriveTable::Load(FileSystem& fs, const std::string& root) {
  std::string text;
  const int error = fs.ReadAll(root + "/drives.cfg", &text, kMaxDriveTable);
  if (error != 0) {
    DriveTable table(root);
    table.problems_.push_back(
        error == ENOENT  ? "there is no drives.cfg in " + root
        : error == EFBIG ? "drives.cfg is not read: it is larger than " +
                               std::to_string(kMaxDriveTable / 1024) + " KiB"
                         : "drives.cfg cannot be read: " + CauseOf(error));
    return table;
  }
  const char* home = std::getenv("HOME");
  return Parse(text, root, home == nullptr ? std::string() : std::string(home));
}

const std::string* DriveTable::Folder(char letter) const {
  const auto found = folders_.find(Upper(letter));
  return found == folders_.end() ? nullptr : &found->second;
}

}  // namespace rt
