#include "runtime/command/drive_table.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(DriveTable, ParsesLettersFoldersCommentsAndBadLines) {
  const DriveTable table = DriveTable::Parse(
      "# backup drives\n"
      "\n"
      "A: /media/usb/zelmora-backup\n"
      "b:  backup disk  \r\n"   // lower case, relative, blanks inside and around
      "   # an indented comment\n"
      "C: /elsewhere\n"          // C: is always the current directory
      "A: /second/a\n"           // a second line for A: is ignored
      "D:/no/blank\n"
      "EF: /two/letters\n"
      "1: /digit\n"
      "G:\n"
      "H: /last/line/without/end",
      "/suite");
  struct Case {
    char letter;
    const char* folder;  // nullptr: not in the table
  };
  const Case cases[] = {
      {'A', "/media/usb/zelmora-backup"},
      {'a', "/media/usb/zelmora-backup"},
      {'B', "/suite/backup disk"},
      {'C', "/suite"},
      {'D', "/no/blank"},
      {'E', nullptr},
      {'F', nullptr},
      {'G', nullptr},
      {'H', "/last/line/without/end"},
      {'Z', nullptr},
  };
  for (const Case& c : cases) {
    const std::string* folder = table.Folder(c.letter);
    if (c.folder == nullptr) {
      EXPECT_EQ(folder, nullptr) << c.letter;
    } else {
      ASSERT_NE(folder, nullptr) << c.letter;
      EXPECT_EQ(*folder, c.folder) << c.letter;
    }
  }
}

TEST(DriveTable, WithoutATableOnlyCExists) {
  const DriveTable table = DriveTable::Parse("", "/suite");
  ASSERT_NE(table.Folder('c'), nullptr);
  EXPECT_EQ(*table.Folder('c'), "/suite");
  EXPECT_EQ(table.Folder('A'), nullptr);
}

}  // namespace
}  // namespace rt
