#include "runtime/command/drive_table.h"

#include <gtest/gtest.h>

#include "runtime/testing/memory_filesystem.h"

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
      "I: ~/zelmora backup\n"
      "J: ~\n"
      "K: ~other/x\n"          // only "~" and "~/" mean the home directory
      "H: /last/line/without/end",
      "/suite", "/home/user");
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
      {'I', "/home/user/zelmora backup"},
      {'J', "/home/user"},
      {'K', "/suite/~other/x"},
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
  EXPECT_EQ(table.problems(),
            (std::vector<std::string>{
                "drives.cfg line 6: C: is always the current directory",
                "drives.cfg line 7: A: is given again; line 3 holds",
                "drives.cfg line 9: no drive letter and folder in \"EF: /two/letters\"",
                "drives.cfg line 10: no drive letter and folder in \"1: /digit\"",
                "drives.cfg line 11: no drive letter and folder in \"G:\"",
            }));
}

TEST(DriveTable, WithoutAHomeDirectoryTildeCountsForNothing) {
  const DriveTable table = DriveTable::Parse("A: ~/backup\nB: /b\n", "/suite", "");
  EXPECT_EQ(table.Folder('A'), nullptr);
  ASSERT_NE(table.Folder('B'), nullptr);
  EXPECT_EQ(table.problems(), std::vector<std::string>{
                                  "drives.cfg line 1: \"~\" has no home directory (HOME is not set)"});
}

TEST(DriveTable, WithoutATableOnlyCExists) {
  const DriveTable table = DriveTable::Parse("", "/suite", "/home/user");
  ASSERT_NE(table.Folder('c'), nullptr);
  EXPECT_EQ(*table.Folder('c'), "/suite");
  EXPECT_EQ(table.Folder('A'), nullptr);
}

// The table is a few lines: one up to the cap is read, a larger one (a
// file of any size put there) is not read at all and says so.
TEST(DriveTable, ATableLargerThanTheCapIsNotRead) {
  const std::string line = "A: /backup\n";
  const std::string padding = "#" + std::string(kMaxDriveTable - line.size() - 2, '-') + "\n";
  for (const size_t extra : {size_t{0}, size_t{1}, size_t{64} << 20}) {
    SCOPED_TRACE(extra);
    MemoryFileSystem fs;
    fs.AddFile("/suite/drives.cfg", line + padding + std::string(extra, '#'));
    const DriveTable table = DriveTable::Load(fs, "/suite");
    if (extra == 0) {
      ASSERT_NE(table.Folder('A'), nullptr);
      EXPECT_EQ(*table.Folder('A'), "/backup");
      EXPECT_TRUE(table.problems().empty());
    } else {
      EXPECT_EQ(table.Folder('A'), nullptr);
      EXPECT_EQ(table.problems(),
                std::vector<std::string>{"drives.cfg is not read: it is larger than 8 KiB"});
    }
  }
}

}  // namespace
}  // namespace rt
