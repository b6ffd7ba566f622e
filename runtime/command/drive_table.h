#pragma once
// The drive table: which host folder each DOS drive letter stands for. C: is
// always the current directory. Other letters come from the file drives.cfg
// in the current directory, one drive a line:
//     A: /media/usb/zelmora-backup
// The folder is absolute, relative to the current directory, or "~/..." in
// the home directory. Letters may be given in either case; "#" starts a
// comment line; blank lines are skipped. A line that does not parse, a C:
// line and a second line for the same letter count for nothing; each is
// kept as a problem, with its line number, to be shown where a drive is
// found missing. The file is a few lines: one larger than kMaxDriveTable
// is not read (and says so), so that no file put there costs every command
// its size in memory and time.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class FileSystem;

// 26 letters with long folders fit many times over.
inline constexpr std::uint64_t kMaxDriveTable = 8 * 1024;

class DriveTable {
 public:
  // A table holding C: (the current directory `root`) alone.
  explicit DriveTable(std::string root);

  // The table described by the text of drives.cfg; `home` is what "~"
  // stands for (empty: "~" cannot be used).
  static DriveTable Parse(std::string_view text, const std::string& root,
                          const std::string& home);
  // Reads drives.cfg from `root`, with "~" the home directory of $HOME. A
  // missing or unreadable file gives C: alone, and says so in problems().
  static DriveTable Load(FileSystem& fs, const std::string& root);

  // The host folder of the drive (letter in either case), or nullptr when
  // the letter is not in the table.
  const std::string* Folder(char letter) const;

  // What in drives.cfg counts for nothing, one sentence each
  // ("drives.cfg line 3: ..."), in line order.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::map<char, std::string> folders_;  // upper-case letter -> host folder
  std::map<char, int> lines_;            // upper-case letter -> its line in drives.cfg
  std::vector<std::string> problems_;
};

}  // namespace rt
