#include "runtime/command/dos_shell.h"

#include <gtest/gtest.h>
#include <time.h>
#include <utime.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/filesystem.h"
#include "runtime/testing/command_test_runtime.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/testing/private_mounts.h"
#include "runtime/testing/scratch_only_filesystem.h"
#include "runtime/testing/screen_text.h"
#include "runtime/testing/second_device_filesystem.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

namespace stdfs = std::filesystem;
using Files = std::vector<std::string>;

// A suite in suite/ (drive C:), a backup drive A: in backup/ beside it, a
// drive B: whose folder is missing, and a sentinel file outside every drive.
// The file system may fail its fail_at-th changing operation. Whatever a
// case's drives name, nothing outside the test's directory can be changed:
// a change tried there is refused and fails the test.
class Shell {
 public:
  explicit Shell(std::string keys = "", long fail_at = 0, int error = 0)
      : t_(std::move(keys)),
        scratch_only_(t_.real_fs(), t_.dir()),
        faulty_(scratch_only_, fail_at, error),
        shell_(t_.screen(), t_.keyboard(), faulty_, t_.dir() + "/suite", testing::TestSuiteFolders()) {
    t_.WriteFile("suite/drives.cfg", "A: ../backup\nB: ../missing\n");
    t_.WriteFile("suite/morvadex/compact/12345678.9", "day one\n");
    t_.WriteFile("suite/morvadex/compact/87654321.0", "day two\n");
    t_.MakeDir("backup");
    t_.WriteFile("sentinel", "keep me");
  }
  Outcome Run(std::vector<std::string> words) { return shell_.Run(Command{std::move(words)}); }
  Outcome Run(const Command& command) { return shell_.Run(command); }
  std::string Screen() { return testing::ScreenText(t_.screen()); }
  Files All() const { return t_.ListAll(); }
  testing::TestRuntime& t() { return t_; }
  void SetTime(const std::string& relative, int year, int month, int day, int hour, int minute) {
    struct tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    const struct utimbuf times{mktime(&local), mktime(&local)};
    ASSERT_EQ(utime((t_.dir() + "/" + relative).c_str(), &times), 0);
  }

 private:
  testing::TestRuntime t_;
  testing::ScratchOnlyFileSystem scratch_only_;
  FaultyFileSystem faulty_;
  DosShell shell_;
};

// Passes every operation on, but refuses to list the directories named in
// `unlistable` (as a folder without read permission is refused).
class UnlistableFolders : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int List(const std::string& dir, std::vector<FileInfo>* out) override {
    return unlistable.count(dir) != 0 ? EACCES : ForwardingFileSystem::List(dir, out);
  }
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    return unlistable.count(dir) != 0 ? EACCES : ForwardingFileSystem::ListNames(dir, out);
  }
  std::set<std::string> unlistable;
};

// The same suite held in memory below /scratch: suite/ (C:) with its data
// folders, backup/ (A:), and a sentinel beside them. Nothing here is on
// the disk, so drives may name "/" or "..", and Bind gives a folder a
// second path, as a bind mount or a second mount of a disk does; folders
// named in unlistable() cannot be listed.
class MemoryShell {
 public:
  explicit MemoryShell(std::string keys = "")
      : keys_(std::move(keys)),
        keyboard_(keys_),
        listing_(fs),
        shell_(screen_, keyboard_, listing_, "/scratch/suite", testing::TestSuiteFolders()) {
    fs.AddFile("/scratch/suite/drives.cfg", "A: ../backup\n");
    fs.AddFile("/scratch/suite/morvadex/compact/12345678.9", "day one\n");
    fs.AddFile("/scratch/suite/morvadex/compact/87654321.0", "day two\n");
    fs.AddFile("/scratch/suite/morvadex/12345678.9H", "a result\n");
    fs.AddFile("/scratch/suite/aNEW#/100/57", "a food");
    fs.AddFile("/scratch/suite/tempstor/ssn", "123456789");
    fs.AddFile("/scratch/suite/xcolor", "Y");
    fs.AddFile("/scratch/backup/11111111.1", "a backup\n");
    fs.AddFile("/scratch/sentinel", "keep me");
  }
  Outcome Run(std::vector<std::string> words) { return shell_.Run(Command{std::move(words)}); }
  Outcome Run(const Command& command) { return shell_.Run(command); }
  std::string Screen() const { return testing::ScreenText(screen_); }
  void Drives(const std::string& lines) { fs.AddFile("/scratch/suite/drives.cfg", lines); }
  std::set<std::string>& unlistable() { return listing_.unlistable; }

  MemoryFileSystem fs;

 private:
  std::istringstream keys_;
  ScriptedKeyboard keyboard_;
  rt::Screen screen_;
  UnlistableFolders listing_;
  DosShell shell_;
};

const Files kSetup = {"sentinel", "suite/drives.cfg", "suite/morvadex/compact/12345678.9",
                      "suite/morvadex/compact/87654321.0"};

bool Shows(const std::string& screen, const std::string& line) {
  return ("\n" + screen).find("\n" + line + "\n") != std::string::npos;
}

// A line printed from column 1 as the screen's text shows it: a row for
// each 80 characters, each without its trailing blanks.
std::string AsShown(const std::string& line) {
  constexpr size_t kWidth = Screen::kCols;
  std::string shown;
  for (size_t start = 0; start < line.size(); start += kWidth) {
    std::string row = line.substr(start, kWidth);
    row.erase(row.find_last_not_of(' ') + 1);
    shown += (start == 0 ? "" : "\n") + row;
  }
  return shown;
}

TEST(DosShell, VerbsAndArgumentCounts) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  const Case cases[] = {
      {{"xcopy", "A:"}, "Bad command or file name"},
      {{"rm", "-rf", "/"}, "Bad command or file name"},
      {{"copy"}, "Required parameter missing"},
      {{"copy", "A:*.*", "C:", "C:"}, "Too many parameters"},
      {{"erase"}, "Required parameter missing"},
      {{"erase", "", ""}, "Required parameter missing"},  // empty words name nothing
      {{"ERASE", "A:x", "A:y"}, "Too many parameters"},
      {{"dir", "A:", "C:"}, "Too many parameters"},
      {{"format"}, "Required parameter missing"},
      {{"format", ""}, "Required parameter missing"},
      {{"format", "A:", "B:"}, "Too many parameters"},
  };
  for (const Case& c : cases) {
    Shell shell;
    EXPECT_EQ(shell.Run(c.words), Outcome::kFailed) << testing::CommandText(Command{c.words});
    EXPECT_TRUE(Shows(shell.Screen(), c.message)) << shell.Screen();
    EXPECT_EQ(shell.All(), kSetup);
  }
}

TEST(DosShell, DirListsHeadingEntriesAndFreeBytes) {
  Shell shell;
  shell.t().WriteFile("suite/morvadex/compact/longername.text", "12345678901");
  shell.t().MakeDir("suite/morvadex/compact/OLD");
  shell.SetTime("suite/morvadex/compact/12345678.9", 1987, 3, 17, 21, 5);
  shell.SetTime("suite/morvadex/compact/87654321.0", 2001, 11, 2, 0, 30);
  EXPECT_EQ(shell.Run({"DIR", "morvadex\\COMPACT\\*.*"}), Outcome::kDone);
  const std::string screen = shell.Screen();
  const size_t end = screen.find(" File(s) ");
  ASSERT_NE(end, std::string::npos) << screen;
  const std::string head = screen.substr(0, screen.rfind('\n', end) + 1);
  EXPECT_EQ(head.substr(0, head.find("OLD")),
            " Volume in drive C has no label\n"
            " Directory of C:\\MORVADEX\\COMPACT\n"
            "\n"
            "12345678 9           8  03-17-87  09:05p\n"
            "87654321 0           8  11-02-01  12:30a\n");
  EXPECT_NE(screen.find("\nOLD         <DIR>       "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nLONGERNAME TEXT        11  "), std::string::npos) << screen;
  const std::string closing = screen.substr(screen.rfind('\n', end) + 1);
  EXPECT_EQ(closing.substr(0, 17), "        4 File(s)");
  EXPECT_TRUE(closing.ends_with(" bytes free\n")) << closing;
}

TEST(DosShell, DirOfADriveRootAndOfPatterns) {
  Shell shell;
  shell.t().WriteFile("backup/12345678.9", "x");
  shell.t().WriteFile("backup/README", "xy");
  EXPECT_EQ(shell.Run({"dir", "a:\\*.*"}), Outcome::kDone);
  EXPECT_TRUE(Shows(shell.Screen(), " Volume in drive A has no label"));
  EXPECT_TRUE(Shows(shell.Screen(), " Directory of A:\\"));
  EXPECT_NE(shell.Screen().find("\nREADME               2  "), std::string::npos) << shell.Screen();
  EXPECT_NE(shell.Screen().find("\n        2 File(s) "), std::string::npos);

  Shell none;
  EXPECT_EQ(none.Run({"dir", "morvadex\\compact\\*.TXT"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(none.Screen(), "File not found"));
}

TEST(DosShell, CopyOneFileToADrive) {
  Shell shell;
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", "A:"}), Outcome::kDone);
  EXPECT_EQ(shell.t().ReadFile("backup/12345678.9"), "day one\n");
  EXPECT_EQ(shell.Screen(), "C:MORVADEX\\COMPACT\\12345678.9\n        1 file(s) copied\n");
  Files expected = kSetup;
  expected.insert(expected.begin(), "backup/12345678.9");
  EXPECT_EQ(shell.All(), expected);  // no temporary left behind
}

TEST(DosShell, CopyAllToADriveAndBack) {
  Shell shell;
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:*.*"}), Outcome::kDone);
  EXPECT_TRUE(Shows(shell.Screen(), "        2 file(s) copied"));
  EXPECT_EQ(shell.t().ReadFile("backup/12345678.9"), "day one\n");
  EXPECT_EQ(shell.t().ReadFile("backup/87654321.0"), "day two\n");

  // Restoring replaces a file of the same name, found whatever its case.
  shell.t().WriteFile("backup/12345678.9", "new day one\n");
  shell.t().WriteFile("backup/README", "other\n");
  EXPECT_EQ(shell.Run({"copy", "A:*.*", "C:MORVADEX\\compact\\*.*"}), Outcome::kDone);
  EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "new day one\n");
  EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/README"), "other\n");
  EXPECT_TRUE(Shows(shell.Screen(), "        3 file(s) copied"));
}

TEST(DosShell, CopyOneReplacesTheFileOfTheSameName) {
  Shell shell;
  shell.t().WriteFile("backup/12345678.9", "restored\n");
  EXPECT_EQ(shell.Run({"copy", "A:12345678.9", "C:morvadex\\compact\\12345678.9"}), Outcome::kDone);
  EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "restored\n");
  EXPECT_EQ(shell.t().ReadFile("backup/12345678.9"), "restored\n");
}

TEST(DosShell, CopyRefusalsTouchNothing) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  const Case cases[] = {
      {{"copy", "C:morvadex\\compact\\12345678.9", "C:morvadex\\compact\\"},
       "File cannot be copied onto itself"},
      {{"copy", "C:morvadex\\compact\\12345678.9", "c:MORVADEX\\COMPACT\\12345678.9"},
       "File cannot be copied onto itself"},
      {{"copy", "C:morvadex\\compact\\*.*", "C:morvadex\\compact\\*.*"},
       "File cannot be copied onto itself"},
      {{"copy", "C:morvadex\\compact\\11111111.1", "A:"}, "File not found"},
      {{"copy", "C:morvadex\\compact\\*.TXT", "A:"}, "File not found"},
      {{"copy", "C:morvadex\\nothere\\*.*", "A:"}, "Path not found"},
      {{"copy", "C:morvadex\\\\compact\\*.*", "A:"}, "Path not found"},
      {{"copy", "C:morvadex\\compact\\12345678.9\\*.*", "A:"}, "Path not found"},
      {{"copy", "C:morvadex\\compact\\*.*", "Q:*.*"}, "Invalid drive specification"},
      {{"copy", "C:morvadex\\compact\\*.*", "B:*.*"}, "Not ready reading drive B"},
      {{"copy", "C:morvadex\\compact\\*.*", ":*.*"}, "Invalid drive specification"},
      {{"copy", "C:morvadex\\compact\\*.*", "AB:*.*"}, "Invalid drive specification"},
      {{"copy", "C:morvadex\\compact\\*.*", "A::*.*"}, "Invalid filename"},
      {{"copy", "B:*.*", "C:morvadex\\compact\\*.*"}, "Not ready reading drive B"},
  };
  for (const Case& c : cases) {
    Shell shell;
    EXPECT_EQ(shell.Run(c.words), Outcome::kFailed) << testing::CommandText(Command{c.words});
    EXPECT_TRUE(Shows(shell.Screen(), c.message)) << shell.Screen();
    EXPECT_TRUE(Shows(shell.Screen(), "        0 file(s) copied")) << shell.Screen();
    EXPECT_EQ(shell.All(), kSetup) << testing::CommandText(Command{c.words});
    EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
  }
}

// A copy first makes a file on its destination to try it (Create, Close and
// Remove: changes 1 to 3); then Create, Append, Sync, Close and Rename are
// the changing operations of one small file's copy, in this order. A
// destination that cannot be tried receives nothing.
TEST(DosShell, AFullDestinationKeepsItsOldFileAndStopsTheCopy) {
  for (const long fail_at : {1L, 2L, 3L}) {
    Shell shell("", fail_at, ENOSPC);
    EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:*.*"}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Drive A: cannot be told apart from the suite's data; nothing copied onto it"))
        << shell.Screen();
    EXPECT_TRUE(Shows(shell.Screen(), "Insufficient disk space - a file to try it could not be made and removed"))
        << shell.Screen();
    EXPECT_EQ(shell.All(), kSetup) << fail_at;  // the try left nothing
  }
  for (const long fail_at : {4L, 5L, 6L, 7L, 8L}) {
    Shell shell("", fail_at, ENOSPC);
    shell.t().WriteFile("backup/12345678.9", "old backup\n");
    EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:*.*"}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Insufficient disk space")) << fail_at;
    EXPECT_TRUE(Shows(shell.Screen(), "        0 file(s) copied")) << fail_at;
    EXPECT_EQ(shell.t().ReadFile("backup/12345678.9"), "old backup\n") << fail_at;
    Files expected = kSetup;
    expected.insert(expected.begin(), "backup/12345678.9");
    EXPECT_EQ(shell.All(), expected) << fail_at;  // no temporary, no second file
  }
}

TEST(DosShell, AnotherFailureIsReportedAndTheNextFileCopied) {
  Shell shell("", 5, EIO);  // the first copy's Append, after the try of the destination
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Input/output error")) << shell.Screen();
  EXPECT_TRUE(Shows(shell.Screen(), "        1 file(s) copied"));
  EXPECT_FALSE(shell.t().Exists("backup/12345678.9"));
  EXPECT_EQ(shell.t().ReadFile("backup/87654321.0"), "day two\n");
}

TEST(DosShell, EraseOneFile) {
  Shell shell;
  EXPECT_EQ(shell.Run({"erase", "C:MORVADEX\\compact\\12345678.9"}), Outcome::kDone);
  EXPECT_FALSE(shell.t().Exists("suite/morvadex/compact/12345678.9"));
  EXPECT_TRUE(shell.t().Exists("suite/morvadex/compact/87654321.0"));
  EXPECT_EQ(shell.Screen(), "");

  EXPECT_EQ(shell.Run({"erase", "C:morvadex\\compact\\12345678.9"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "File not found"));
}

TEST(DosShell, AFailingRemovalIsReported) {
  Shell shell("", 1, EACCES);
  EXPECT_EQ(shell.Run({"erase", "C:morvadex\\compact\\1234567?.*"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Access denied - 12345678.9")) << shell.Screen();
  EXPECT_EQ(shell.All(), kSetup);
}

// A no at the question leaves every file as it was: what the user asked,
// so the command was done.
TEST(DosShell, EraseAllAsksFirst) {
  struct Case {
    const char* answer;
    bool erased;
  };
  const Case cases[] = {{"Y", true}, {"y", true}, {"  yes", true}, {"N", false},
                        {"", false}, {"x y", false}};
  for (const Case& c : cases) {
    Shell shell(std::string(c.answer) + "\n");
    shell.t().MakeDir("suite/morvadex/compact/keep");
    EXPECT_EQ(shell.Run({"erase", "C:morvadex\\compact\\*.*"}), Outcome::kDone) << c.answer;
    EXPECT_NE(shell.Screen().find("All files in directory will be deleted! Are you sure (Y/N)?" +
                                  std::string(c.answer) + "\n"),
              std::string::npos)
        << shell.Screen();
    EXPECT_EQ(shell.t().Exists("suite/morvadex/compact/12345678.9"), !c.erased) << c.answer;
    EXPECT_EQ(shell.t().Exists("suite/morvadex/compact/87654321.0"), !c.erased) << c.answer;
    EXPECT_TRUE(shell.t().Exists("suite/morvadex/compact/keep")) << c.answer;
  }
}

// An erase that names where the copies stand takes each original only while
// its copy there holds the same bytes, checked just before the removal.
TEST(DosShell, EraseWithCopiesOnKeepsEveryOriginalWhoseCopyIsGoneOrChanged) {
  Shell shell("Y\n");
  ASSERT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:*.*"}), Outcome::kDone);
  shell.t().WriteFile("suite/morvadex/compact/11111111.1", "never copied\n");
  shell.t().WriteFile("suite/morvadex/compact/22222222.2", "copied\n");
  shell.t().WriteFile("backup/22222222.2", "copieD\n");  // same size, other bytes
  std::filesystem::remove(shell.t().dir() + "/backup/87654321.0");
  // A link to the original stands where its copy stood.
  shell.t().WriteFile("suite/morvadex/compact/33333333.3", "linked\n");
  stdfs::create_symlink(shell.t().dir() + "/suite/morvadex/compact/33333333.3",
                        shell.t().dir() + "/backup/33333333.3");
  Command erase{{"erase", "C:morvadex\\compact\\*.*"}, "a:"};
  EXPECT_EQ(shell.Run(erase), Outcome::kFailed);
  for (const char* kept : {"11111111.1", "22222222.2", "33333333.3", "87654321.0"}) {
    EXPECT_TRUE(shell.t().Exists(std::string("suite/morvadex/compact/") + kept)) << kept;
    EXPECT_TRUE(Shows(shell.Screen(), std::string("Not erased, its copy on A: is gone or differs - ") +
                                          kept))
        << shell.Screen();
  }
  EXPECT_FALSE(shell.t().Exists("suite/morvadex/compact/12345678.9"));

  // Without a drive to check, erase is erase.
  Shell plain;
  EXPECT_EQ(plain.Run({"erase", "C:morvadex\\compact\\12345678.9"}), Outcome::kDone);
  EXPECT_FALSE(plain.t().Exists("suite/morvadex/compact/12345678.9"));
}

// What a DOS disk could hold goes: the files at the top with DOS names, and
// the temporaries of a killed copy. Dotfiles, longer names and subfolders
// stay, and are counted.
TEST(DosShell, FormatErasesOnlyWhatADosDiskCouldHold) {
  Shell shell("\n");
  shell.t().WriteFile("backup/12345678.9", "old");
  shell.t().WriteFile("backup/notes.txt", "old");
  shell.t().WriteFile("backup/.12345678.9.tmp-999-1", "half a copy");
  shell.t().WriteFile("backup/.profile", "the user's");
  shell.t().WriteFile("backup/longername.text", "the user's");
  shell.t().WriteFile("backup/two words.txt", "the user's");
  shell.t().WriteFile("backup/keep/inside.txt", "kept");
  // The temporary of a copy at work, held by its writer.
  std::unique_ptr<WritableFile> at_work;
  ASSERT_EQ(shell.t().real_fs().Create(shell.t().dir() + "/backup/.87654321.0.tmp-1-1", &at_work), 0);
  EXPECT_EQ(shell.Run({"format", "a:"}), Outcome::kDone);
  EXPECT_EQ(shell.Screen(),
            "Insert new disk for drive A: and press ENTER when ready...\n"
            "Format complete\n"
            "        3 file(s) erased, 5 other entries kept\n");
  Files expected = {"backup/.87654321.0.tmp-1-1", "backup/.profile", "backup/keep/inside.txt",
                    "backup/longername.text", "backup/two words.txt"};
  expected.insert(expected.end(), kSetup.begin(), kSetup.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shell.All(), expected);

  Shell empty("\n");
  EXPECT_EQ(empty.Run({"format", "A:"}), Outcome::kDone);
  EXPECT_TRUE(Shows(empty.Screen(), "        0 file(s) erased")) << empty.Screen();
}

TEST(DosShell, FormatRefusesBadDrives) {
  struct Case {
    const char* drives;
    std::string drive;
    const char* message;
  };
  const Case cases[] = {
      {"", "C:", "Drive C: holds the suite's own data; not formatted"},
      {"", "Q:", "Invalid drive specification"},
      {"B: ../missing\n", "B:", "Not ready reading drive B"},
      {"", "A::", "Invalid drive specification"},
      {"", ":", "Invalid drive specification"},
  };
  for (const Case& c : cases) {
    Shell shell("\n");
    shell.t().WriteFile("suite/drives.cfg", c.drives);
    shell.t().WriteFile("backup/12345678.9", "backup");
    const Files before = shell.All();
    EXPECT_EQ(shell.Run({"format", c.drive}), Outcome::kFailed) << c.drive;
    EXPECT_TRUE(Shows(shell.Screen(), c.message)) << shell.Screen();
    EXPECT_EQ(shell.All(), before) << c.drive;
  }
}

// A drive whose folder, in any spelling and by any path, is the suite's
// directory, holds it, or is or lies in one of its data folders is never
// formatted and never receives a copy: decided by identity, so a second
// path to those folders (a bind mount, the same disk mounted twice) is
// refused as the folders themselves are. Held in memory, where "/" and the
// suite's parent are no folders of the machine.
TEST(DosShell, DrivesOverTheSuitesDataAreNeverFormattedNorCopiedOnto) {
  // The suite spells its data directory "morvadex" here: the data folders
  // are found whatever their case.
  const char* const folders[] = {
      ".",           "..",          "morvadex/..",        "../suite",
      "/",           "morvadex",    "morvadex/compact",   "morvadex/./compact/",
      "../suite/morvadex", "aNEW#/100", "aNEW#",          "tempstor",
      // Second paths: of the suite, of its parent, of its data folders, and
      // of a food block; a path below one; a bind inside a folder of its own.
      "/mnt/suite-again",  "/mnt/top-again", "/mnt/data-again", "/mnt/compact-again",
      "/mnt/food-again",   "/mnt/suite-again/morvadex", "../backup/inner",
  };
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    MemoryShell shell("\n");
    shell.fs.Bind("/mnt/suite-again", "/scratch/suite");
    shell.fs.Bind("/mnt/top-again", "/scratch");
    shell.fs.Bind("/mnt/data-again", "/scratch/suite/morvadex");
    shell.fs.Bind("/mnt/compact-again", "/scratch/suite/morvadex/compact");
    shell.fs.Bind("/mnt/food-again", "/scratch/suite/aNEW#/100");
    shell.fs.Bind("/scratch/backup/inner", "/scratch/suite/morvadex/compact");
    shell.Drives(std::string("A: ../backup\nD: ") + folder + "\n");
    const auto before = shell.fs.Files();
    EXPECT_EQ(shell.Run({"format", "D:"}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Drive D: holds the suite's own data; not formatted"))
        << shell.Screen();
    EXPECT_EQ(shell.Run({"copy", "A:*.*", "D:*.*"}), Outcome::kFailed);
    EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", "D:"}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Drive D: holds the suite's own data; nothing copied onto it"))
        << shell.Screen();
    EXPECT_EQ(shell.fs.Files(), before);
  }

  // Through a drive of its own, a directory that is a second path to the
  // data receives nothing either.
  MemoryShell inner;
  inner.fs.Bind("/scratch/backup/inner", "/scratch/suite/morvadex/compact");
  const auto before = inner.fs.Files();
  EXPECT_EQ(inner.Run({"copy", "A:*.*", "A:inner\\*.*"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(inner.Screen(), "Drive A: holds the suite's own data; nothing copied onto it"))
      << inner.Screen();
  EXPECT_EQ(inner.fs.Files(), before);

  // A second path to the whole suite is the suite: copies go only into
  // its data directory, found by identity.
  MemoryShell again;
  again.fs.Bind("/mnt/suite-again", "/scratch/suite");
  again.Drives("A: ../backup\nS: /mnt/suite-again\n");
  EXPECT_EQ(again.Run({"copy", "A:*.*", "S:*.*"}), Outcome::kFailed);
  EXPECT_EQ(again.Run({"copy", "A:*.*", "S:morvadex\\*.*"}), Outcome::kFailed);
  EXPECT_EQ(again.Run({"copy", "A:*.*", "S:MORVADEX\\compact\\*.*"}), Outcome::kDone);
  const std::string* restored = again.fs.Contents("/scratch/suite/morvadex/compact/11111111.1");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(*restored, "a backup\n");
}

// The same on the disk, with symbolic links and the suite's own drive, in
// the test's own directory (its file system refuses any change outside).
TEST(DosShell, DrivesThroughLinksToTheSuitesDataAreRefusedToo) {
  const char* const folders[] = {".", "..", "morvadex", "link-to-data", "link-to-data/compact",
                                 "link-to-suite"};
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    Shell shell("\n");
    shell.t().WriteFile("suite/aNEW#/100/57", "a food");
    shell.t().WriteFile("suite/tempstor/ssn", "123456789");
    stdfs::create_directory_symlink(shell.t().dir() + "/suite/morvadex",
                                    shell.t().dir() + "/suite/link-to-data");
    stdfs::create_directory_symlink(shell.t().dir() + "/suite", shell.t().dir() + "/link-to-suite");
    shell.t().WriteFile("suite/drives.cfg", std::string("A: ../backup\nD: ") +
                                                (std::string(folder) == "link-to-suite" ? "../" : "") +
                                                folder + "\n");
    const Files before = shell.All();
    EXPECT_EQ(shell.Run({"format", "D:"}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Drive D: holds the suite's own data; not formatted"))
        << shell.Screen();
    EXPECT_EQ(shell.Run({"copy", "A:*.*", "D:*.*"}), Outcome::kFailed);
    EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", "D:"}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Drive D: holds the suite's own data; nothing copied onto it"))
        << shell.Screen();
    EXPECT_EQ(shell.All(), before);
  }

  // C: is the suite: a copy onto it goes only into its data directory.
  Shell suite;
  suite.t().WriteFile("backup/12345678.9", "from the backup\n");
  suite.t().WriteFile("suite/drives.cfg", "A: ../backup\nS: .\n");
  EXPECT_EQ(suite.Run({"copy", "C:morvadex\\compact\\*.*", "C:"}), Outcome::kFailed);
  EXPECT_EQ(suite.Run({"copy", "A:*.*", "C:morvadex\\*.*"}), Outcome::kFailed);
  EXPECT_EQ(suite.Run({"copy", "A:*.*", "S:*.*"}), Outcome::kFailed);
  EXPECT_FALSE(suite.t().Exists("suite/12345678.9"));
  EXPECT_FALSE(suite.t().Exists("suite/morvadex/12345678.9"));
  EXPECT_EQ(suite.Run({"copy", "A:*.*", "S:MORVADEX\\compact\\*.*"}), Outcome::kDone);
  EXPECT_EQ(suite.t().ReadFile("suite/morvadex/compact/12345678.9"), "from the backup\n");

  // A backup folder that merely sits in the suite's directory is a drive
  // like any other.
  Shell inside("\n");
  inside.t().WriteFile("suite/drives.cfg", "A: backup-disk\n");
  inside.t().WriteFile("suite/backup-disk/12345678.9", "old backup");
  EXPECT_EQ(inside.Run({"format", "A:"}), Outcome::kDone) << inside.Screen();
  EXPECT_EQ(inside.Run({"copy", "C:morvadex\\compact\\*.*", "A:*.*"}), Outcome::kDone);
  EXPECT_EQ(inside.t().ReadFile("suite/backup-disk/12345678.9"), "day one\n");
}

// Where the suite's directory or one of its data folders cannot be listed,
// which folders lie in its data is not known: every drive counts as
// holding the suite, so none is formatted, and copies go only into the
// data directory (a second path to it, or to any folder, included).
TEST(DosShell, ASuiteThatCannotBeListedProtectsEveryDrive) {
  const char* const unlistable[] = {"/scratch/suite", "/scratch/suite/morvadex",
                                    "/scratch/suite/aNEW#"};
  for (const char* folder : unlistable) {
    SCOPED_TRACE(folder);
    MemoryShell shell("\n\n\n");
    shell.fs.Bind("/mnt/compact-again", "/scratch/suite/morvadex/compact");
    shell.fs.Bind("/mnt/food-again", "/scratch/suite/aNEW#/100");
    shell.Drives("A: ../backup\nD: /mnt/compact-again\nF: /mnt/food-again\n");
    shell.unlistable().insert(folder);
    const auto before = shell.fs.Files();
    for (const char* drive : {"A:", "D:", "F:"}) {
      EXPECT_EQ(shell.Run({"format", drive}), Outcome::kFailed) << drive;
      EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", drive}), Outcome::kFailed)
          << drive;
    }
    EXPECT_EQ(shell.fs.Files(), before) << shell.Screen();
  }
  // The data directory, found by its name, still receives a restore.
  MemoryShell restore;
  restore.unlistable().insert("/scratch/suite/aNEW#");
  EXPECT_EQ(restore.Run({"copy", "A:11111111.1", "C:morvadex\\compact\\"}), Outcome::kDone)
      << restore.Screen();
  EXPECT_NE(restore.fs.Contents("/scratch/suite/morvadex/compact/11111111.1"), nullptr);
}

// A file reached by two paths is one file: a copy onto it is refused and
// an erase that checks its copy there takes nothing, since the "copy" is
// the original (a folder mounted twice, a hard link).
TEST(DosShell, AFileByTwoPathsIsNeitherCopiedOntoItselfNorErasedForItsCopy) {
  MemoryShell shell("Y\n");
  shell.fs.AddFile("/scratch/backup/12345678.9", "backed up\n");
  shell.fs.Bind("/scratch/backup-again", "/scratch/backup");
  shell.Drives("A: ../backup\nB: ../backup-again\n");
  const auto before = shell.fs.Files();
  EXPECT_EQ(shell.Run({"copy", "A:*.*", "B:*.*"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "File cannot be copied onto itself")) << shell.Screen();
  EXPECT_EQ(shell.Run(Command{{"erase", "A:*.*"}, "B:"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Not erased, its copy on B: is gone or differs - 12345678.9"))
      << shell.Screen();
  EXPECT_EQ(shell.fs.Files(), before);

  Shell linked;
  const std::string dir = linked.t().dir();
  ASSERT_EQ(link((dir + "/suite/morvadex/compact/12345678.9").c_str(),
                 (dir + "/backup/12345678.9").c_str()),
            0);
  EXPECT_EQ(linked.Run({"copy", "C:morvadex\\compact\\12345678.9", "A:"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(linked.Screen(), "File cannot be copied onto itself")) << linked.Screen();
  EXPECT_EQ(linked.Run(Command{{"erase", "C:morvadex\\compact\\12345678.9"}, "A:"}),
            Outcome::kFailed);
  EXPECT_EQ(linked.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
}

// The case of the issue, with real bind mounts in a mount namespace of the
// test's own: drive A: a second mount of MORVADEX\compact, drive S: one of
// the suite's directory. No backup formats, copies onto or erases the
// originals through them.
TEST(DosShell, BindMountsOfTheSuitesFoldersAreTheFoldersThemselves) {
  Shell shell("\nY\n\n");
  const std::string dir = shell.t().dir();
  shell.t().MakeDir("suite/backup-disk");
  shell.t().MakeDir("suite-again");
  shell.t().WriteFile("suite/xcolor", "Y");
  shell.t().WriteFile("suite/drives.cfg", "A: backup-disk\nS: ../suite-again\n");
  const Files before = shell.All();
  std::string why_not;
  const std::optional<std::string> seen = testing::InPrivateMounts(
      {{dir + "/suite/morvadex/compact", dir + "/suite/backup-disk"},
       {dir + "/suite", dir + "/suite-again"}},
      [&] {
        // The screen after each command: a long scratch path wraps, and the
        // rows of an early command would scroll away before the last one.
        std::string outcomes, screens;
        for (const Command& command :
             {Command{{"format", "A:"}}, Command{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}},
              Command{{"erase", "C:morvadex\\compact\\*.*"}, "A:"}, Command{{"format", "S:"}},
              Command{{"copy", "C:morvadex\\compact\\*.*", "S:*.*"}},
              Command{{"copy", "A:*.*", "C:morvadex\\compact\\*.*"}}}) {
          outcomes += shell.Run(command) == Outcome::kDone ? "done;" : "failed;";
          screens += shell.Screen() + "\n";
        }
        return outcomes + "\n" + screens;
      },
      &why_not);
  if (!seen) GTEST_SKIP() << "no private mount namespace for a bind mount can be made here: " << why_not;
  EXPECT_TRUE(seen->starts_with("failed;failed;failed;failed;failed;failed;\n")) << *seen;
  for (const char* line : {"Drive A: holds the suite's own data; not formatted",
                           "Drive A: holds the suite's own data; nothing copied onto it",
                           "File cannot be copied onto itself",
                           "Not erased, its copy on A: is gone or differs - 12345678.9",
                           "Not erased, its copy on A: is gone or differs - 87654321.0",
                           "Drive S: holds the suite's own data; not formatted",
                           "Drive S: holds the suite's own data; nothing copied onto it"}) {
    EXPECT_TRUE(Shows(*seen, line)) << line << "\n" << *seen;
  }
  EXPECT_EQ(shell.All(), before);
  EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
}

// A folder shown at a second path under a device of its own (an overlay, a
// FUSE mount, a share looped back): identity finds the drive apart from the
// suite, and the file made there to try it shows where it lands. Held in
// memory, where the drive may show the suite's parent too.
class SecondDeviceShell {
 public:
  SecondDeviceShell(const std::string& shows, std::string keys = "")
      : keys_(std::move(keys)),
        keyboard_(keys_),
        second_(fs, "/mnt/second", shows),
        shell_(screen_, keyboard_, second_, "/scratch/suite", testing::TestSuiteFolders()) {
    fs.AddFile("/scratch/suite/drives.cfg", "A: ../backup\nD: /mnt/second\n");
    fs.AddFile("/scratch/suite/morvadex/compact/12345678.9", "day one\n");
    fs.AddFile("/scratch/suite/morvadex/compact/87654321.0", "day two\n");
    fs.AddFile("/scratch/suite/morvadex/12345678.9H", "a result\n");
    fs.AddFile("/scratch/suite/aNEW#/100/57", "a food");
    fs.AddFile("/scratch/suite/tempstor/ssn", "123456789");
    fs.AddFile("/scratch/backup/11111111.1", "a backup\n");
    fs.AddDirectory("/mnt");
  }
  Outcome Run(const Command& command) { return shell_.Run(command); }
  std::string Screen() const { return testing::ScreenText(screen_); }

  MemoryFileSystem fs;

 private:
  std::istringstream keys_;
  ScriptedKeyboard keyboard_;
  rt::Screen screen_;
  testing::SecondDeviceFileSystem second_;
  DosShell shell_;
};

TEST(DosShell, FoldersOfTheSuiteUnderASecondDeviceAreFoundByEffect) {
  struct Case {
    const char* shows;  // what drive D: is a second path to
    const char* where;  // the suite's folder the file made on D: appears in
  };
  const Case cases[] = {
      {"/scratch/suite/morvadex/compact", "morvadex\\compact"},
      {"/scratch/suite/morvadex", "morvadex"},
      {"/scratch/suite/aNEW#/100", "aNEW#\\100"},
      {"/scratch/suite/tempstor", "tempstor"},
      {"/scratch/suite", "the suite's directory"},
      {"/scratch", "a folder holding the suite (/scratch)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    SecondDeviceShell shell(c.shows, "\nY\n");
    const auto before = shell.fs.Files();
    EXPECT_EQ(shell.Run(Command{{"format", "D:"}}), Outcome::kFailed);
    EXPECT_EQ(shell.Run(Command{{"copy", "C:morvadex\\compact\\*.*", "D:*.*"}}), Outcome::kFailed);
    EXPECT_EQ(shell.Run(Command{{"copy", "A:*.*", "D:"}}), Outcome::kFailed);
    const std::string appeared = std::string("A file made there appeared in ") + c.where;
    for (const std::string& line :
         {std::string("Drive D: holds the suite's own data; not formatted"),
          std::string("Drive D: holds the suite's own data; nothing copied onto it"), appeared}) {
      EXPECT_TRUE(Shows(shell.Screen(), line)) << line << "\n" << shell.Screen();
    }
    // Nothing changed, and no file made to try a drive is left.
    EXPECT_EQ(shell.fs.Files(), before);
  }

  // An erase whose copies stand on the second path of the files it erases
  // keeps them all: those "copies" go with them.
  SecondDeviceShell erase("/scratch/suite/morvadex/compact", "Y\n");
  const auto before = erase.fs.Files();
  EXPECT_EQ(erase.Run(Command{{"erase", "C:morvadex\\compact\\*.*"}, "D:"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(erase.Screen(), "Nothing erased: D: is another path to these very files"))
      << erase.Screen();
  EXPECT_EQ(erase.fs.Files(), before);

  // A folder of its own under a second device is a drive like any other.
  SecondDeviceShell apart("/scratch/elsewhere", "\n");
  apart.fs.AddFile("/scratch/elsewhere/99999999.9", "an old backup\n");
  EXPECT_EQ(apart.Run(Command{{"format", "D:"}}), Outcome::kDone) << apart.Screen();
  EXPECT_EQ(apart.Run(Command{{"copy", "C:morvadex\\compact\\*.*", "D:*.*"}}), Outcome::kDone)
      << apart.Screen();
  EXPECT_EQ(apart.Run(Command{{"erase", "C:morvadex\\compact\\12345678.9"}, "D:"}), Outcome::kDone)
      << apart.Screen();
  EXPECT_EQ(apart.fs.Contents("/scratch/elsewhere/99999999.9"), nullptr);
  ASSERT_NE(apart.fs.Contents("/scratch/elsewhere/12345678.9"), nullptr);
  EXPECT_EQ(*apart.fs.Contents("/scratch/elsewhere/12345678.9"), "day one\n");
  EXPECT_EQ(apart.fs.Contents("/scratch/suite/morvadex/compact/12345678.9"), nullptr);
}

// A restore from a drive that is a second path to the data directory
// copies no file onto itself, whichever kind of second path it is: a bind
// mount (identity finds it) and a folder under a device of its own (the
// file made in the data directory to try it shows up on the drive) give
// the same answer. Under another name a file is copied through either.
TEST(DosShell, ARestoreFromASecondPathToTheDataDirectoryCopiesNothingOntoItself) {
  const std::string compact = "/scratch/suite/morvadex/compact";
  const struct {
    std::vector<std::string> words;
    Outcome outcome;
    std::string screen;
  } restores[] = {
      {{"copy", "D:*.*", "C:morvadex\\compact\\*.*"}, Outcome::kFailed,
       "D:12345678.9\nFile cannot be copied onto itself\n        0 file(s) copied\n"},
      {{"copy", "D:12345678.9", "C:MORVADEX\\COMPACT\\12345678.9"}, Outcome::kFailed,
       "D:12345678.9\nFile cannot be copied onto itself\n        0 file(s) copied\n"},
      {{"copy", "D:12345678.9", "C:morvadex\\compact\\12345678.BAK"}, Outcome::kDone,
       "D:12345678.9\n        1 file(s) copied\n"},
  };
  for (const auto& c : restores) {
    SCOPED_TRACE(c.words[2]);
    MemoryShell bound;
    bound.fs.Bind("/mnt/second", compact);
    bound.Drives("A: ../backup\nD: /mnt/second\n");
    SecondDeviceShell second(compact);
    for (const bool by_identity : {true, false}) {
      SCOPED_TRACE(by_identity ? "a bind mount" : "a second device");
      MemoryFileSystem& fs = by_identity ? bound.fs : second.fs;
      const auto before = fs.Files();
      EXPECT_EQ(by_identity ? bound.Run(c.words) : second.Run(Command{c.words}), c.outcome);
      EXPECT_EQ(by_identity ? bound.Screen() : second.Screen(), c.screen);
      if (c.outcome == Outcome::kFailed) {
        EXPECT_TRUE(fs.Files() == before) << "a file changed";
      } else {
        EXPECT_EQ(fs.Files().size(), before.size() + 1);
      }
    }
  }
  // A drive of its own under a second device still restores.
  SecondDeviceShell apart("/scratch/elsewhere");
  apart.fs.AddFile("/scratch/elsewhere/12345678.9", "an old backup\n");
  EXPECT_EQ(apart.Run(Command{{"copy", "D:*.*", "C:morvadex\\compact\\*.*"}}), Outcome::kDone)
      << apart.Screen();
  EXPECT_EQ(*apart.fs.Contents(compact + "/12345678.9"), "an old backup\n");
}

// Gives every file below `folder` the inode number of the file of the same
// name in `like`, on a device of its own: another file system whose files
// happen to be numbered as the suite's are.
class InodesLike : public ForwardingFileSystem {
 public:
  InodesLike(FileSystem& inner, std::string folder, std::string like)
      : ForwardingFileSystem(inner), folder_(std::move(folder)), like_(std::move(like)) {}
  int Stat(const std::string& path, FileInfo* out) override {
    const int error = inner().Stat(path, out);
    if (error != 0 || !path.starts_with(folder_ + "/")) return error;
    FileInfo twin;
    if (inner().Stat(like_ + path.substr(folder_.size()), &twin) == 0) {
      out->id = FileId{twin.id.device + 1, twin.id.inode};
    }
    return error;
  }

 private:
  std::string folder_, like_;
};

// Identity is the device and the inode together: a backup onto another
// file system whose file bears the original's inode number replaces the old
// backup, and the original is erased for it.
TEST(DosShell, AFileOfTheSameInodeOnAnotherDeviceIsAnotherFile) {
  MemoryFileSystem memory;
  memory.AddFile("/suite/drives.cfg", "A: /backup\n");
  memory.AddFile("/suite/morvadex/compact/12345678.9", "day one\n");
  memory.AddFile("/backup/12345678.9", "an old backup\n");
  InodesLike twins(memory, "/backup", "/suite/morvadex/compact");
  FileInfo original, backup;
  ASSERT_EQ(twins.Stat("/suite/morvadex/compact/12345678.9", &original), 0);
  ASSERT_EQ(twins.Stat("/backup/12345678.9", &backup), 0);
  ASSERT_EQ(original.id.inode, backup.id.inode);
  std::istringstream keys("");
  ScriptedKeyboard keyboard(keys);
  Screen screen;
  DosShell shell(screen, keyboard, twins, "/suite", testing::TestSuiteFolders());
  EXPECT_EQ(shell.Run(Command{{"copy", "C:morvadex\\compact\\12345678.9", "A:"}}), Outcome::kDone)
      << testing::ScreenText(screen);
  EXPECT_FALSE(Shows(testing::ScreenText(screen), "File cannot be copied onto itself")) << testing::ScreenText(screen);
  EXPECT_EQ(*memory.Contents("/backup/12345678.9"), "day one\n");
  EXPECT_EQ(shell.Run(Command{{"erase", "C:morvadex\\compact\\12345678.9"}, "A:"}), Outcome::kDone)
      << testing::ScreenText(screen);
  EXPECT_EQ(memory.Contents("/suite/morvadex/compact/12345678.9"), nullptr);
}

// On the real disk: overlays in a mount namespace of
// the test's own whose upper layer is MORVADEX\compact (drive A:) or
// MORVADEX (drive B:). Nothing is formatted, copied onto or erased through
// them, a restore from A: copies no file onto itself (as through a bind
// mount), and every file of the suite stays as it was.
TEST(DosShell, OverlaysOverTheSuitesFoldersAreRefused) {
  Shell shell("\nY\n\n");
  const std::string dir = shell.t().dir();
  shell.t().WriteFile("suite/morvadex/12345678.9H", "a result\n");
  shell.t().WriteFile("suite/aNEW#/100/57", "a food");
  shell.t().WriteFile("suite/tempstor/ssn", "123456789");
  for (const char* folder : {"suite/backup-disk", "suite/second-disk", "lower", "work-a", "work-b"}) {
    shell.t().MakeDir(folder);
  }
  shell.t().WriteFile("suite/drives.cfg", "A: backup-disk\nB: second-disk\n");
  const auto suite_files = [&] {
    std::map<std::string, std::string> files;
    for (const std::string& file : shell.All()) {
      if (file.starts_with("suite/")) files[file] = shell.t().ReadFile(file);
    }
    return files;
  };
  const auto before = suite_files();
  std::string why_not;
  const std::optional<std::string> seen = testing::InPrivateMounts(
      {},
      {{dir + "/lower", dir + "/suite/morvadex/compact", dir + "/work-a", dir + "/suite/backup-disk"},
       {dir + "/lower", dir + "/suite/morvadex", dir + "/work-b", dir + "/suite/second-disk"}},
      [&] {
        // The screen after each command: a long scratch path wraps, and the
        // rows of an early command would scroll away before the last one.
        std::string outcomes, screens;
        for (const Command& command :
             {Command{{"format", "A:"}}, Command{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}},
              Command{{"erase", "C:morvadex\\compact\\*.*"}, "A:"}, Command{{"format", "B:"}},
              Command{{"copy", "C:morvadex\\compact\\*.*", "B:*.*"}},
              Command{{"copy", "A:*.*", "C:morvadex\\compact\\*.*"}}}) {
          outcomes += shell.Run(command) == Outcome::kDone ? "done;" : "failed;";
          screens += shell.Screen() + "\n";
        }
        return outcomes + "\n" + screens;
      },
      &why_not);
  if (!seen) GTEST_SKIP() << "no private mount namespace for an overlay can be made here: " << why_not;
  EXPECT_TRUE(seen->starts_with("failed;failed;failed;failed;failed;failed;\n")) << *seen;
  for (const char* line : {"Drive A: holds the suite's own data; not formatted",
                           "Drive A: holds the suite's own data; nothing copied onto it",
                           "A file made there appeared in morvadex\\compact",
                           "File cannot be copied onto itself",
                           "Nothing erased: A: is another path to these very files",
                           "Drive B: holds the suite's own data; not formatted",
                           "Drive B: holds the suite's own data; nothing copied onto it",
                           "A file made there appeared in morvadex"}) {
    EXPECT_TRUE(Shows(*seen, line)) << line << "\n" << *seen;
  }
  EXPECT_EQ(suite_files(), before);
}

// A folder whose name begins with another's is no part of it: a link in
// one drive to its sibling leads out of the drive, and a drive beside the
// suite whose name begins with the suite's is a drive like any other.
TEST(DosShell, AFolderWhoseNameBeginsWithAnothersIsNoPartOfIt) {
  Shell shell("Y\n\n");
  const std::string dir = shell.t().dir();
  shell.t().WriteFile("backup2/12345678.9", "the sibling's\n");
  shell.t().WriteFile("suite-old/12345678.9", "an old suite's\n");
  stdfs::create_directory_symlink(dir + "/backup2", dir + "/backup/link");
  shell.t().WriteFile("suite/drives.cfg", "A: ../backup\nB: ../backup2\nD: ../suite-old\n");
  EXPECT_EQ(shell.Run({"erase", "A:link\\*.*"}), Outcome::kFailed);
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", "A:link\\12345678.9"}),
            Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Access denied")) << shell.Screen();
  EXPECT_EQ(shell.t().ReadFile("backup2/12345678.9"), "the sibling's\n");
  EXPECT_EQ(shell.Run({"format", "D:"}), Outcome::kDone) << shell.Screen();
  EXPECT_FALSE(shell.t().Exists("suite-old/12345678.9"));
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "D:*.*"}), Outcome::kDone);
  EXPECT_EQ(shell.t().ReadFile("suite-old/12345678.9"), "day one\n");
  EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
}

// Two sources that would land on one file: neither is copied, the command
// fails and says which names clash; the others are copied.
TEST(DosShell, SourcesLandingOnOneFileAreNotCopied) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* clash;        // the names the message gives
    Files copied;             // in backup/ or in compact, after the command
  };
  const Case cases[] = {
      {"names that differ only in case", {"copy", "C:morvadex\\compact\\*.*", "A:*.*"},
       "SMITH.1, smith.1", {"backup/12345678.9", "backup/87654321.0"}},
      {"several files onto one name", {"copy", "C:morvadex\\compact\\*.*", "A:one.txt"},
       "12345678.9, 87654321.0, SMITH.1, smith.1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    shell.t().WriteFile("suite/morvadex/compact/SMITH.1", "upper\n");
    shell.t().WriteFile("suite/morvadex/compact/smith.1", "lower\n");
    EXPECT_EQ(shell.Run(c.words), Outcome::kFailed);
    std::string unwrapped = shell.Screen();
    std::erase(unwrapped, '\n');
    EXPECT_NE(unwrapped.find(std::string("Not copied, these names would land on one file - ") +
                             c.clash),
              std::string::npos)
        << shell.Screen();
    Files backup;
    for (const std::string& path : shell.All()) {
      if (path.starts_with("backup/")) backup.push_back(path);
    }
    EXPECT_EQ(backup, c.copied);
  }

  // The same on the way back: a backup disk holding both spellings.
  Shell back;
  back.t().WriteFile("backup/SMITH.1", "upper\n");
  back.t().WriteFile("backup/smith.1", "lower\n");
  back.t().WriteFile("suite/morvadex/compact/Smith.1", "the data\n");
  EXPECT_EQ(back.Run({"copy", "A:*.*", "C:morvadex\\compact\\*.*"}), Outcome::kFailed);
  EXPECT_EQ(back.t().ReadFile("suite/morvadex/compact/Smith.1"), "the data\n");
}

// In copy and erase a last name stands for files: one that resolves to a
// directory ("..", ". ", a subfolder) is refused, so the files of another
// directory are never copied, replaced or erased through it.
TEST(DosShell, ANameThatIsADirectoryIsRefusedByCopyAndErase) {
  const std::vector<std::vector<std::string>> commands = {
      {"copy", "C:morvadex\\compact\\..", "A:"},
      {"copy", "C:morvadex\\compact\\.. ", "A:"},
      {"copy", "C:morvadex\\compact\\. ", "A:"},
      {"copy", "C:morvadex\\compact\\   ", "A:"},
      {"copy", "C:morvadex\\compact\\OLD", "A:"},
      {"erase", "C:morvadex\\compact\\.."},
      {"erase", "C:morvadex\\compact\\.. "},
      {"erase", "C:morvadex\\compact\\old"},
      {"copy", "A:..", "C:morvadex\\compact\\.."},
      {"copy", "A:12345678.9", "C:morvadex\\compact\\.. "},
      {"copy", "A:12345678.9", "C:morvadex\\compact\\OLD"},
  };
  for (const auto& words : commands) {
    SCOPED_TRACE(testing::CommandText(Command{words}));
    Shell shell("Y\n");
    shell.t().WriteFile("suite/morvadex/12345678.9H", "a result");
    shell.t().WriteFile("suite/morvadex/compact/OLD/12345678.9", "an older record");
    shell.t().WriteFile("backup/12345678.9", "backup");
    const Files before = shell.All();
    EXPECT_EQ(shell.Run(words), Outcome::kFailed);
    EXPECT_NE(shell.Screen().find("Is a directory, not a file - "), std::string::npos)
        << shell.Screen();
    EXPECT_EQ(shell.All(), before);
  }
}

// The temporaries a killed copy leaves (and any name beginning with ".",
// which no DOS name does) are never listed, matched nor copied.
TEST(DosShell, TemporariesOfAKilledCopyAreInvisible) {
  Shell shell;
  shell.t().WriteFile("backup/12345678.9", "backup");
  shell.t().WriteFile("backup/.12345678.9.tmp-999-1", "half a cop");
  shell.t().WriteFile("backup/.DS_Store", "host's");
  EXPECT_EQ(shell.Run({"dir", "A:\\*.*"}), Outcome::kDone);
  EXPECT_EQ(shell.Screen().find("TMP-999"), std::string::npos) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("DS_STORE"), std::string::npos) << shell.Screen();
  EXPECT_TRUE(Shows(shell.Screen(), "        1 File(s) ") ||
              shell.Screen().find("\n        1 File(s) ") != std::string::npos)
      << shell.Screen();
  EXPECT_EQ(shell.Run({"copy", "A:*.*", "C:morvadex\\compact\\*.*"}), Outcome::kDone);
  EXPECT_EQ(shell.Run({"copy", "A:*.tmp-999-1", "C:morvadex\\compact\\*.*"}), Outcome::kFailed);
  EXPECT_EQ(shell.Run({"copy", "A:.12345678.9.tmp-999-1", "C:morvadex\\compact\\x"}),
            Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Invalid filename")) << shell.Screen();
  for (const std::string& path : shell.All()) {
    EXPECT_EQ(path.find("compact/."), std::string::npos) << path;
    EXPECT_EQ(path.find("compact/x"), std::string::npos) << path;
  }
}

// A copy first removes the temporaries that copies cut short left where it
// writes, and leaves the one of a copy at work.
TEST(DosShell, ACopyFirstRemovesTheLeftoversWhereItWrites) {
  Shell shell;
  shell.t().WriteFile("backup/.12345678.9.tmp-999999-1", "half a copy");
  std::unique_ptr<WritableFile> at_work;
  ASSERT_EQ(shell.t().real_fs().Create(shell.t().dir() + "/backup/.87654321.0.tmp-1-1", &at_work), 0);
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", "A:"}), Outcome::kDone);
  EXPECT_FALSE(shell.t().Exists("backup/.12345678.9.tmp-999999-1"));
  EXPECT_TRUE(shell.t().Exists("backup/.87654321.0.tmp-1-1"));
  EXPECT_EQ(shell.t().ReadFile("backup/12345678.9"), "day one\n");
}

// A copy keeps the source's modification time and permission bits, never
// more open than the file it replaces.
TEST(DosShell, ACopyKeepsTheTimeAndTheBitsOfItsSource) {
  struct Case {
    mode_t source, replaced;  // replaced 0: the destination is new
    mode_t copy;
  };
  const Case cases[] = {{0600, 0, 0600}, {0640, 0, 0640}, {0644, 0600, 0600}, {0600, 0644, 0600},
                        {0755, 0644, 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " over " + std::to_string(c.replaced));
    Shell shell;
    const std::string dir = shell.t().dir();
    const std::string source = dir + "/suite/morvadex/compact/12345678.9";
    ASSERT_EQ(chmod(source.c_str(), c.source), 0);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {545616300, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    if (c.replaced != 0) {
      shell.t().WriteFile("backup/12345678.9", "old");
      ASSERT_EQ(chmod((dir + "/backup/12345678.9").c_str(), c.replaced), 0);
    }
    for (const auto& words : {std::vector<std::string>{"copy", "C:morvadex\\compact\\12345678.9", "A:"},
                              std::vector<std::string>{"copy", "A:12345678.9", "C:morvadex\\compact\\new.1"}}) {
      ASSERT_EQ(shell.Run(words), Outcome::kDone) << shell.Screen();
    }
    for (const char* copy : {"/backup/12345678.9", "/suite/morvadex/compact/new.1"}) {
      struct stat st;
      ASSERT_EQ(stat((dir + copy).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.copy) << copy;
      EXPECT_EQ(st.st_mtim.tv_sec, 545616300) << copy;
      EXPECT_EQ(st.st_mtim.tv_nsec, 123456789) << copy;
    }
  }
}

// A restored file that is new gets the backup's bits narrowed by the
// creation mask and without execute bits (every file of a FAT stick shows
// 0777); a file it replaces keeps its own.
TEST(DosShell, ARestoredNewFileTakesTheUmaskAndAReplacedOneKeepsItsBits) {
  for (const mode_t mask : {022, 077}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    Shell shell;
    const std::string dir = shell.t().dir();
    shell.t().WriteFile("backup/11111111.1", "new to the suite\n");
    shell.t().WriteFile("backup/12345678.9", "day one, backed up\n");
    for (const char* file : {"/backup/11111111.1", "/backup/12345678.9"}) {
      ASSERT_EQ(chmod((dir + file).c_str(), 0777), 0);
    }
    ASSERT_EQ(chmod((dir + "/suite/morvadex/compact/12345678.9").c_str(), 0640), 0);
    const mode_t old = umask(mask);
    const Outcome outcome = shell.Run({"copy", "A:*.*", "C:morvadex\\compact\\*.*"});
    umask(old);
    ASSERT_EQ(outcome, Outcome::kDone) << shell.Screen();
    struct stat st;
    ASSERT_EQ(stat((dir + "/suite/morvadex/compact/11111111.1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    ASSERT_EQ(stat((dir + "/suite/morvadex/compact/12345678.9").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one, backed up\n");
  }
}

// A disk that holds no permission bits (a FAT stick): setting them fails
// with EPERM, and the copy is whole all the same.
class NoModesFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Create(const std::string& path, std::unique_ptr<WritableFile>* out) override {
    std::unique_ptr<WritableFile> file;
    if (const int error = inner().Create(path, &file); error != 0) return error;
    *out = std::make_unique<NoModes>(std::move(file));
    return 0;
  }

 private:
  class NoModes : public WritableFile {
   public:
    explicit NoModes(std::unique_ptr<WritableFile> inner) : inner_(std::move(inner)) {}
    int Append(std::string_view data) override { return inner_->Append(data); }
    int AppendFrom(ReadableFile& source) override { return inner_->AppendFrom(source); }
    int Sync() override { return inner_->Sync(); }
    int SetMode(std::uint32_t) override { return EPERM; }
    int Close() override { return inner_->Close(); }
    void KeepAttributes(std::uint32_t, std::int64_t mtime, std::int64_t mtime_nsec) override {
      inner_->KeepAttributes(0777, mtime, mtime_nsec);
    }
    std::uint32_t CreatedMode() const override { return 0777; }

   private:
    std::unique_ptr<WritableFile> inner_;
  };
};

TEST(DosShell, ACopyOntoADiskWithoutPermissionBitsIsWhole) {
  MemoryFileSystem memory;
  memory.AddFile("/suite/drives.cfg", "A: /stick\n");
  memory.AddFile("/suite/morvadex/compact/12345678.9", "day one\n");
  memory.AddFile("/suite/morvadex/compact/87654321.0", "day two\n");
  memory.AddFile("/stick/12345678.9", "an older copy\n");
  NoModesFileSystem stick(memory);
  std::istringstream keys;
  ScriptedKeyboard keyboard(keys);
  Screen screen;
  DosShell shell(screen, keyboard, stick, "/suite", testing::TestSuiteFolders());
  EXPECT_EQ(shell.Run(Command{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}), Outcome::kDone)
      << testing::ScreenText(screen);
  EXPECT_EQ(*memory.Contents("/stick/12345678.9"), "day one\n");
  EXPECT_EQ(*memory.Contents("/stick/87654321.0"), "day two\n");
  EXPECT_TRUE(Shows(testing::ScreenText(screen), "        2 file(s) copied")) << testing::ScreenText(screen);
}

// A suite on a read-only medium is backed up as ever; what would change it
// (an erase, a restore) fails, says why, and changes nothing.
TEST(DosShell, ASuiteOnAReadOnlyMediumIsBackedUpAndNeverChanged) {
  MemoryShell shell("Y\n");
  shell.fs.MakeReadOnly("/scratch/suite");
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:*.*"}), Outcome::kDone)
      << shell.Screen();
  EXPECT_EQ(*shell.fs.Contents("/scratch/backup/12345678.9"), "day one\n");
  const auto before = shell.fs.Files();
  EXPECT_EQ(shell.Run(Command{{"erase", "C:morvadex\\compact\\*.*"}, "A:"}), Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Write-protected - 12345678.9")) << shell.Screen();
  EXPECT_EQ(shell.Run({"copy", "A:11111111.1", "C:morvadex\\compact\\11111111.1"}),
            Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Write-protected")) << shell.Screen();
  EXPECT_EQ(shell.fs.Files(), before);
}

// The same with the suite on a real read-only mount (a second path to it,
// mounted read-only, as the current directory).
TEST(DosShell, ASuiteOnAReadOnlyMountIsBackedUpAndNeverChanged) {
  Shell shell("Y\n");
  const std::string dir = shell.t().dir();
  shell.t().MakeDir("suite-read-only");
  shell.t().WriteFile("backup/11111111.1", "a backup\n");
  shell.t().WriteFile("suite/drives.cfg", "A: " + dir + "/backup\n");
  std::string why_not;
  const std::optional<std::string> seen = testing::InPrivateMounts(
      {{dir + "/suite", dir + "/suite-read-only", true}},
      [&] {
        RealFileSystem fs;
        std::istringstream keys("Y\n");
        ScriptedKeyboard keyboard(keys);
        Screen screen;
        DosShell read_only(screen, keyboard, fs, dir + "/suite-read-only", testing::TestSuiteFolders());
        // The screen after each command: a long scratch path wraps, and the
        // rows of an early command would scroll away before the last one.
        std::string outcomes, screens;
        for (const Command& command :
             {Command{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}},
              Command{{"erase", "C:morvadex\\compact\\*.*"}, "A:"},
              Command{{"copy", "A:11111111.1", "C:morvadex\\compact\\11111111.1"}}}) {
          outcomes += read_only.Run(command) == Outcome::kDone ? "done;" : "failed;";
          screens += testing::ScreenText(screen) + "\n";
        }
        return outcomes + "\n" + screens;
      },
      &why_not);
  if (!seen) GTEST_SKIP() << "no private mount namespace for a read-only mount: " << why_not;
  EXPECT_TRUE(seen->starts_with("done;failed;failed;\n")) << *seen;
  EXPECT_TRUE(Shows(*seen, "Write-protected - 12345678.9")) << *seen;
  EXPECT_EQ(shell.t().ReadFile("backup/12345678.9"), "day one\n");
  EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
  EXPECT_FALSE(shell.t().Exists("suite/morvadex/compact/11111111.1"));
}

// What went wrong with a drive is named: the letter missing from
// drives.cfg with the lines that count for nothing, the file that cannot be
// read, the folder that is not there.
TEST(DosShell, DriveProblemsNameTheTableLineAndTheFolder) {
  struct Case {
    const char* drives;  // nullptr: drives.cfg is a folder, and cannot be read
    std::string argument;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"A: ../backup\n# comment\nQ /no/colon\nEF: /two/letters\nA: /again\n", "Q:*.*",
       {"Invalid drive specification", "Drive Q: is missing from drives.cfg",
        "drives.cfg line 3: no drive letter and folder in \"Q /no/colon\"",
        "drives.cfg line 4: no drive letter and folder in \"EF: /two/letters\"",
        "drives.cfg line 5: A: is given again; line 1 holds"}},
      {nullptr, "A:*.*", {"Invalid drive specification", "Drive A: is missing from drives.cfg",
                          "drives.cfg cannot be read: is a directory, not a file"}},
      {"B: ../missing\n", "B:*.*", {"Not ready reading drive B"}},
  };
  for (const Case& c : cases) {
    Shell shell;
    if (c.drives == nullptr) {
      stdfs::remove(shell.t().dir() + "/suite/drives.cfg");
      shell.t().MakeDir("suite/drives.cfg");
    } else {
      shell.t().WriteFile("suite/drives.cfg", c.drives);
    }
    EXPECT_EQ(shell.Run({"copy", c.argument, "C:morvadex\\compact\\*.*"}), Outcome::kFailed);
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(Shows(shell.Screen(), line)) << line << "\n" << shell.Screen();
    }
  }
  // The folder's host path is as long as the scratch's: the line wraps
  // where it reaches column 80, wherever the scratch lies.
  Shell missing;
  EXPECT_EQ(missing.Run({"dir", "B:"}), Outcome::kFailed);
  const std::string line = "Its folder " + missing.t().dir() + "/suite/../missing does not exist";
  EXPECT_TRUE(Shows(missing.Screen(), AsShown(line))) << line << "\n" << missing.Screen();
}

// Counts the looks at the disk, by kind and path.
class CountingFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int List(const std::string& dir, std::vector<FileInfo>* out) override {
    ++lists[dir];
    return ForwardingFileSystem::List(dir, out);
  }
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    ++lists[dir];
    return ForwardingFileSystem::ListNames(dir, out);
  }
  int Stat(const std::string& path, FileInfo* out) override {
    ++stats;
    return ForwardingFileSystem::Stat(path, out);
  }
  std::map<std::string, int> lists;
  int stats = 0;
};

// However many files a command copies, each directory is listed once and
// each file looked at a bounded number of times: the cost of a file does not
// grow with the number of files.
TEST(DosShell, ACopyListsEachDirectoryOnceWhateverTheNumberOfFiles) {
  for (const int count : {10, 200}) {
    SCOPED_TRACE(count);
    testing::TestRuntime t;
    t.WriteFile("suite/drives.cfg", "A: ../backup\n");
    for (int i = 0; i < count; ++i) {
      t.WriteFile("suite/morvadex/compact/" + std::to_string(10000000 + i) + ".1", "data");
      t.WriteFile("backup/" + std::to_string(10000000 + i) + ".1", "older");
    }
    CountingFileSystem counting(t.real_fs());
    DosShell shell(t.screen(), t.keyboard(), counting, t.dir() + "/suite", testing::TestSuiteFolders());
    ASSERT_EQ(shell.Run(Command{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}), Outcome::kDone);
    // By whatever path the directory was reached.
    const auto listings = [&](const std::string& last) {
      int n = 0;
      for (const auto& [dir, times] : counting.lists) n += dir.ends_with(last) ? times : 0;
      return n;
    };
    EXPECT_EQ(listings("/compact"), 1);
    EXPECT_EQ(listings("/backup"), 1);
    // The destination is tried once for the suite's folders: a look into
    // each, and two into each directory above the suite (its identity in
    // the suite's chain, and the probe looked for in it), however deep the
    // scratch directory lies.
    const auto above = static_cast<int>(std::count(t.dir().begin(), t.dir().end(), '/'));
    EXPECT_LE(counting.stats, 2 * count + 20 + 2 * above);
    EXPECT_EQ(t.ReadFile("backup/" + std::to_string(10000000 + count - 1) + ".1"), "data");
  }
}

// Every look at the disk goes through the file system interface: the whole
// interpreter, its confinement and its refusals included, runs on a file
// system held in memory.
TEST(DosShell, RunsWhollyOnAFileSystemInMemory) {
  MemoryFileSystem memory;
  memory.AddFile("/suite/drives.cfg", "A: ../disk\nD: morvadex/.\n");
  memory.AddFile("/suite/morvadex/compact/12345678.9", "day one\n");
  memory.AddFile("/suite/morvadex/compact/.12345678.9.tmp-1-1", "half");
  memory.AddFile("/disk/old.1", "old");
  memory.AddFile("/disk/.profile", "the user's");
  memory.AddFile("/secret", "keep");
  std::istringstream keys("\n\n");
  ScriptedKeyboard keyboard(keys);
  Screen screen;
  DosShell shell(screen, keyboard, memory, "/suite", testing::TestSuiteFolders());
  EXPECT_EQ(shell.Run(Command{{"format", "A:"}}), Outcome::kDone);
  EXPECT_EQ(shell.Run(Command{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}), Outcome::kDone);
  EXPECT_EQ(shell.Run(Command{{"format", "D:"}}), Outcome::kFailed);
  EXPECT_EQ(shell.Run(Command{{"copy", "A:*.*", "D:*.*"}}), Outcome::kFailed);
  EXPECT_EQ(shell.Run(Command{{"copy", "A:..\\secret", "C:morvadex\\compact\\x"}}),
            Outcome::kFailed);
  EXPECT_EQ(shell.Run(Command{{"dir", "A:\\*.*"}}), Outcome::kDone);
  const std::map<std::string, std::string> expected = {
      {"/disk/.profile", "the user's"},
      {"/disk/12345678.9", "day one\n"},
      {"/secret", "keep"},
      {"/suite/drives.cfg", "A: ../disk\nD: morvadex/.\n"},
      {"/suite/morvadex/compact/.12345678.9.tmp-1-1", "half"},
      {"/suite/morvadex/compact/12345678.9", "day one\n"},
  };
  EXPECT_EQ(memory.Files(), expected) << testing::ScreenText(screen);
  EXPECT_NE(testing::ScreenText(screen).find("12345678 9 "), std::string::npos) << testing::ScreenText(screen);
}

TEST(DosShell, NamesDosCouldNotWriteAreRefused) {
  const std::vector<std::string> names = {"a/b", "a<b", "a>b", "a|b", "a\"b", "a+b", "a;b", "a,b", "a=b",
                                 "a[b", "a]b", "a:b", "a\x01" "b", std::string("a\0b", 3),
                                 std::string("*\\*.*")};
  for (const std::string& name : names) {
    Shell shell;
    EXPECT_EQ(shell.Run({"erase", "C:morvadex\\compact\\" + name}), Outcome::kFailed);
    EXPECT_TRUE(Shows(shell.Screen(), "Invalid filename")) << name << "\n" << shell.Screen();
    EXPECT_EQ(shell.All(), kSetup);
  }
}

TEST(DosShell, SymbolicLinksDoNotLeadOutOfADrive) {
  Shell shell;
  const std::string dir = shell.t().dir();
  stdfs::create_symlink(dir + "/sentinel", dir + "/suite/morvadex/compact/11111111.1");
  stdfs::create_directory_symlink(dir, dir + "/suite/out");
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\*.*", "A:"}), Outcome::kDone);
  EXPECT_TRUE(Shows(shell.Screen(), "        2 file(s) copied")) << shell.Screen();
  EXPECT_FALSE(shell.t().Exists("backup/11111111.1"));
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\11111111.1", "A:"}), Outcome::kFailed);
  EXPECT_EQ(shell.Run({"erase", "C:out\\*.*"}), Outcome::kFailed);
  EXPECT_EQ(shell.Run({"copy", "C:morvadex\\compact\\12345678.9", "C:out\\sentinel"}),
            Outcome::kFailed);
  EXPECT_TRUE(Shows(shell.Screen(), "Access denied")) << shell.Screen();
  EXPECT_EQ(shell.t().ReadFile("sentinel"), "keep me");
}

// The commands the dialogues build, with hostile typed answers in place of
// the drive and the file name.
TEST(DosShell, HostileAnswersChangeNothingOutsideTheDrives) {
  const std::string answers[] = {
      "12345678.9 & del *.*", "x | rm -rf ..", "x; touch pwned", "> ..\\sentinel",
      "$(touch pwned)", "`touch pwned`", "..\\..\\sentinel", "..\\..\\..\\..\\..\\sentinel",
      "/etc/passwd", "../sentinel", std::string(10000, 'x'), "A:\\..\\..\\sentinel",
  };
  for (const std::string& answer : answers) {
    Shell shell("N\nN\nN\n");
    const std::vector<std::vector<std::string>> commands = {
        {"copy", "C:morvadex\\compact\\" + answer, "A:"},
        {"copy", "C:morvadex\\compact\\12345678.9", answer + ":"},
        {"copy", "C:morvadex\\compact\\*.*", answer + ":*.*"},
        {"erase", "C:morvadex\\compact\\" + answer},
        {"erase", answer + ":morvadex\\compact\\*.*"},
        {"dir", answer + ":\\*.*"},
        {"copy", "A:" + answer, "C:morvadex\\compact\\" + answer},
        {"copy", answer + ":*.*", "C:morvadex\\compact\\*.*"},
        {"format", answer + ":"},
    };
    for (const auto& words : commands) {
      EXPECT_EQ(shell.Run(words), Outcome::kFailed) << testing::CommandText(Command{words}).substr(0, 80);
    }
    EXPECT_EQ(shell.All(), kSetup) << answer.substr(0, 80);
    EXPECT_EQ(shell.t().ReadFile("sentinel"), "keep me");
    EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
  }
}

}  // namespace
}  // namespace rt
