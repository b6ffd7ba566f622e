#include "runtime/command/dos_shell.h"

#include <gtest/gtest.h>
#include <time.h>
#include <utime.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/filesystem.h"
#include "runtime/screen.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

namespace stdfs = std::filesystem;
using Files = std::vector<std::string>;

// A suite in suite/ (drive C:), a backup drive A: in backup/ beside it, a
// drive B: whose folder is missing, and a sentinel file outside every drive.
// The file system may fail its fail_at-th changing operation.
class Shell {
 public:
  explicit Shell(std::string keys = "", long fail_at = 0, int error = 0)
      : t_(std::move(keys)),
        faulty_(t_.real_fs(), fail_at, error),
        shell_(t_.screen(), t_.keyboard(), faulty_, t_.dir() + "/suite") {
    t_.WriteFile("suite/drives.cfg", "A: ../backup\nB: ../missing\n");
    t_.WriteFile("suite/morvadex/compact/12345678.9", "day one\n");
    t_.WriteFile("suite/morvadex/compact/87654321.0", "day two\n");
    t_.MakeDir("backup");
    t_.WriteFile("sentinel", "keep me");
  }
  Outcome Run(std::vector<std::string> words) { return shell_.Run(Command{std::move(words)}); }
  std::string Screen() { return t_.screen().Text(); }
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
  FaultyFileSystem faulty_;
  DosShell shell_;
};

const Files kSetup = {"sentinel", "suite/drives.cfg", "suite/morvadex/compact/12345678.9",
                      "suite/morvadex/compact/87654321.0"};

bool Shows(const std::string& screen, const std::string& line) {
  return ("\n" + screen).find("\n" + line + "\n") != std::string::npos;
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
    EXPECT_EQ(shell.Run(c.words), Outcome::kFailed) << Command{c.words}.Text();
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
      {{"copy", "C:morvadex\\compact\\*.*", "Q:*.*"}, "Invalid drive specification"},
      {{"copy", "C:morvadex\\compact\\*.*", "B:*.*"}, "Not ready reading drive B"},
      {{"copy", "C:morvadex\\compact\\*.*", ":*.*"}, "Invalid drive specification"},
      {{"copy", "C:morvadex\\compact\\*.*", "AB:*.*"}, "Invalid drive specification"},
      {{"copy", "C:morvadex\\compact\\*.*", "A::*.*"}, "Invalid filename"},
      {{"copy", "B:*.*", "C:morvadex\\compact\\*.*"}, "Not ready reading drive B"},
  };
  for (const Case& c : cases) {
    Shell shell;
    EXPECT_EQ(shell.Run(c.words), Outcome::kFailed) << Command{c.words}.Text();
    EXPECT_TRUE(Shows(shell.Screen(), c.message)) << shell.Screen();
    EXPECT_TRUE(Shows(shell.Screen(), "        0 file(s) copied")) << shell.Screen();
    EXPECT_EQ(shell.All(), kSetup) << Command{c.words}.Text();
    EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
  }
}

// Create, Append, Sync, Close and Rename are the changing operations of one
// small file's copy, in this order.
TEST(DosShell, AFullDestinationKeepsItsOldFileAndStopsTheCopy) {
  for (const long fail_at : {1L, 2L, 3L, 4L, 5L}) {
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
  Shell shell("", 2, EIO);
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
    const Outcome outcome = shell.Run({"erase", "C:morvadex\\compact\\*.*"});
    EXPECT_EQ(outcome, c.erased ? Outcome::kDone : Outcome::kFailed) << c.answer;
    EXPECT_NE(shell.Screen().find("All files in directory will be deleted! Are you sure (Y/N)?" +
                                  std::string(c.answer) + "\n"),
              std::string::npos)
        << shell.Screen();
    EXPECT_EQ(shell.t().Exists("suite/morvadex/compact/12345678.9"), !c.erased) << c.answer;
    EXPECT_EQ(shell.t().Exists("suite/morvadex/compact/87654321.0"), !c.erased) << c.answer;
    EXPECT_TRUE(shell.t().Exists("suite/morvadex/compact/keep")) << c.answer;
  }
}

TEST(DosShell, FormatEmptiesTheTopOfAMappedDrive) {
  Shell shell("\n");
  shell.t().WriteFile("backup/12345678.9", "old");
  shell.t().WriteFile("backup/notes.txt", "old");
  shell.t().WriteFile("backup/keep/inside.txt", "kept");
  EXPECT_EQ(shell.Run({"format", "a:"}), Outcome::kDone);
  EXPECT_EQ(shell.Screen(),
            "Insert new disk for drive A: and press ENTER when ready...\n"
            "Format complete\n");
  Files expected = kSetup;
  expected.insert(expected.begin(), "backup/keep/inside.txt");
  EXPECT_EQ(shell.All(), expected);
}

TEST(DosShell, FormatRefusesTheSuiteAndBadDrives) {
  struct Case {
    const char* drives;
    std::string drive;
    const char* message;
  };
  const Case cases[] = {
      {"", "C:", "Cannot format the drive that holds the current directory"},
      {"D: .\n", "D:", "Cannot format the drive that holds the current directory"},
      {"D: ..\n", "d:", "Cannot format the drive that holds the current directory"},
      {"D: morvadex/..\n", "D:", "Cannot format the drive that holds the current directory"},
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
      EXPECT_EQ(shell.Run(words), Outcome::kFailed) << Command{words}.Text().substr(0, 80);
    }
    EXPECT_EQ(shell.All(), kSetup) << answer.substr(0, 80);
    EXPECT_EQ(shell.t().ReadFile("sentinel"), "keep me");
    EXPECT_EQ(shell.t().ReadFile("suite/morvadex/compact/12345678.9"), "day one\n");
  }
}

}  // namespace
}  // namespace rt
