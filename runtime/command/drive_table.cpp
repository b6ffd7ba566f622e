#include "runtime/command/drive_table.h"

#include "runtime/filesystem.h"

namespace rt {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

DriveTable::DriveTable(std::string root) { folders_['C'] = std::move(root); }

DriveTable DriveTable::Parse(std::string_view text, const std::string& root) {
  DriveTable table(root);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    // "<letter>:", blanks, then the folder.
    if (line.size() < 3 || !IsLetter(line[0]) || line[1] != ':') continue;
    const std::string_view folder = Trim(line.substr(2));
    if (folder.empty() || folder.find('\0') != std::string_view::npos) continue;
    const char letter = Upper(line[0]);
    if (table.folders_.count(letter) != 0) continue;  // C:, or a letter given twice
    table.folders_[letter] =
        folder.front() == '/' ? std::string(folder) : root + "/" + std::string(folder);
  }
  return table;
}

DriveTable DriveTable::Load(FileSystem& fs, const std::string& root) {
  std::string text;
  if (fs.ReadAll(root + "/drives.cfg", &text) != 0) return DriveTable(root);
  return Parse(text, root);
}

const std::string* DriveTable::Folder(char letter) const {
  const auto found = folders_.find(Upper(letter));
  return found == folders_.end() ? nullptr : &found->second;
}

}  // namespace rt
