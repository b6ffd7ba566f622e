#pragma once
// The drive table: which host folder each DOS drive letter stands for. C: is
// always the current directory. Other letters come from the file drives.cfg
// in the current directory, one drive a line:
//     A: /media/usb/zelmora-backup
// The folder is absolute, or relative to the current directory. Letters may
// be given in either case; "#" starts a comment line; blank lines are
// skipped. A line that does not parse, a C: line and a second line for the
// same letter are ignored.

#include <map>
#include <string>
#include <string_view>

namespace rt {

class FileSystem;

class DriveTable {
 public:
  // A table holding C: (the current directory `root`) alone.
  explicit DriveTable(std::string root);

  // The table described by the text of drives.cfg.
  static DriveTable Parse(std::string_view text, const std::string& root);
  // Reads drives.cfg from `root`; a missing or unreadable file gives C: alone.
  static DriveTable Load(FileSystem& fs, const std::string& root);

  // The host folder of the drive (letter in either case), or nullptr when
  // the letter is not in the table.
  const std::string* Folder(char letter) const;

 private:
  std::map<char, std::string> folders_;  // upper-case letter -> host folder
};

}  // namespace rt
