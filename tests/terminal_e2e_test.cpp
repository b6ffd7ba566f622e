// The programs on a terminal as a user meets it, read through the tests'
// own virtual terminal: a failure's line stays readable below the last
// screen, a terminal of 24 rows (or another size, or resized) shows what
// fits and, where text is cut off, a notice, and never a garbled row, Ctrl-Z
// and fg under a job-control shell that repairs nothing itself, NO_COLOR, a
// dumb terminal, a typed letter of code page 437.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "runtime/display/terminal.h"
#include "runtime/testing/pty_run.h"
#include "tests/sample_suite.h"

namespace {

using namespace tests;
using rt::testing::PtyOptions;
using rt::testing::PtyRun;

const std::string kMenu = "Which of the above do you want to do?";
const std::string kDriveQuestion = "to which you will transfer the data?";
const std::string kCompleted = "The diet analysis has been completed and recorded.";

::testing::AssertionResult EndedWith(int status, int code) {
  if (status == -1) return ::testing::AssertionFailure() << "the program did not end";
  if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status << ", not exit " << code;
}

// Rows 1..rows of what the terminal shows.
std::vector<std::string> Rows(const rt::testing::VirtualTerminal& terminal, int rows) {
  std::vector<std::string> text;
  for (int r = 1; r <= rows; ++r) text.push_back(terminal.Row(r));
  return text;
}

// What the shell does after the program: its prompt at the cursor.
void ShellPrompt(rt::testing::VirtualTerminal& terminal) { terminal.Feed("$ "); }

struct FailureCase {
  const char* name;
  const char* program;
  bool in_suite;                     // started in the suite, else in an empty folder
  std::function<void(const ScratchSuite&)> prepare;
  std::vector<std::string> keys;     // typed in turn, each once the last screen asks
  std::vector<std::string> screen;   // texts the last screen shows, above the report
  std::string report;                // the line on standard error
  int status;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureOnATerminal : public ::testing::TestWithParam<FailureCase> {};

// The last screen stays, the report stands whole on a line of its own below
// it, and the shell's prompt comes on the line after.
TEST_P(FailureOnATerminal, TheReportStaysReadableBelowTheLastScreen) {
  const FailureCase& c = GetParam();
  ScratchSuite s;
  if (c.prepare) c.prepare(s);
  PtyRun run;
  run.Start(c.program, c.in_suite ? s.suite() : s.top());  // standard error on the terminal
  for (std::size_t i = 0; i < c.keys.size(); i += 2) {
    ASSERT_TRUE(run.ReadUntilShown(c.keys[i]));
    run.Type(c.keys[i + 1]);
  }
  EXPECT_TRUE(EndedWith(run.Wait(), c.status));
  EXPECT_TRUE(run.ModeAsBefore());
  rt::testing::VirtualTerminal shown = run.screen();
  ShellPrompt(shown);
  // A report longer than a row goes on at the start of the next.
  const int report_row = shown.RowOf(c.report.substr(0, 30));
  ASSERT_NE(report_row, 0) << "the report is not shown:\n" << shown.Text();
  const int report_rows = static_cast<int>(c.report.size() + 79) / 80;
  std::string report;
  for (int r = report_row; r < report_row + report_rows; ++r) {
    report += shown.Row(r) + std::string(80 - shown.Row(r).size(), ' ');
  }
  EXPECT_EQ(report.substr(0, report.find_last_not_of(' ') + 1), c.report) << shown.Text();
  EXPECT_EQ(shown.Row(report_row + report_rows), "$") << shown.Text();
  for (const std::string& text : c.screen) {
    const int row = shown.RowOf(text);
    EXPECT_TRUE(row != 0 && row < report_row) << "\"" << text << "\" not above the report:\n"
                                              << shown.Text();
  }
  EXPECT_EQ(shown.scrolls(), 0);
}

const FailureCase kFailures[] = {
    {"DietScanOutsideASuite", DIETSCAN_PATH, false, nullptr, {}, {},
     "dietscan: cannot find MORVADEX, xcolor and tempstor\\ssn: not a suite's directory "
     "(dietrecord --new-suite DIR makes a suite)", 1},
    {"DietScanWithoutItsDiet", DIETSCAN_PATH, true,
     [](const ScratchSuite& s) { fs::remove(s.data() / "12345678.9G"); }, {}, {},
     "dietscan: cannot open MORVADEX\\12345678.9G: no such file", 1},
    {"DietScanWithAnImpossibleUserNumber", DIETSCAN_PATH, true,
     [](const ScratchSuite& s) { WriteWholeFile(s.suite() / "tempstor" / "ssn", "0\r\n"); }, {},
     {"The social security number retrieved is not possible.  The program is aborted."},
     "dietscan: cannot use tempstor\\ssn: the user number is not from 1 to 999999999", 2},
    {"DiskSaveCtrlDAtAQuestion", DISKSAVE_PATH, true, nullptr,
     {kMenu, "2", kDriveQuestion, "\x04"},
     {"What letter designates the drive " + kDriveQuestion},
     "disksave: cannot read: end of input", 1},
};

INSTANTIATE_TEST_SUITE_P(Terminal, FailureOnATerminal, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The first menu of the backup dialogue as a terminal of the given size
// shows it, once the notice is there when one is awaited.
std::vector<std::string> MenuOn(int rows, int columns, bool notice, int* scrolls = nullptr) {
  ScratchSuite s;
  PtyOptions options;
  options.rows = rows;
  options.columns = columns;
  PtyRun run(options);
  run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
  // A whole draw ends with the notice, when there is one.
  EXPECT_TRUE(run.ReadUntil(
      [&] {
        return run.screen().Shows(kMenu.substr(0, columns)) &&
               (!notice || run.screen().Shows(std::string(rt::kTooSmallNotice).substr(0, columns - 1)));
      },
      "the menu"));
  if (scrolls != nullptr) *scrolls = run.screen().scrolls();
  return Rows(run.screen(), rows);
}

// Whether the rows of a whole screen hold text past `rows` rows or
// `columns` columns (the rows are ASCII).
bool CutOff(const std::vector<std::string>& whole, int rows, int columns) {
  for (size_t r = 0; r < whole.size(); ++r) {
    if (!whole[r].empty() && (static_cast<int>(r) >= rows || static_cast<int>(whole[r].size()) > columns)) {
      return true;
    }
  }
  return false;
}

// A smaller terminal shows the rows and columns that fit; the notice only
// where something of the screen is cut off (the menu is four rows of fewer
// than 60 columns), on the terminal's last row.
TEST(SmallTerminal, ShowsTheRowsAndColumnsThatFitAndTheNoticeWhereTextIsCut) {
  const std::vector<std::string> whole = MenuOn(25, 80, false);
  ASSERT_FALSE(whole.empty());
  struct Size {
    int rows, columns;
    bool notice;
  };
  for (const Size size : {Size{24, 80, false}, Size{20, 80, false}, Size{25, 60, false},
                          Size{24, 40, true}, Size{25, 50, true}}) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    ASSERT_EQ(CutOff(whole, size.rows, size.columns), size.notice);
    int scrolls = -1;
    const std::vector<std::string> shown = MenuOn(size.rows, size.columns, size.notice, &scrolls);
    EXPECT_EQ(scrolls, 0);
    const int fit = size.notice ? std::min(25, size.rows - 1) : std::min(25, size.rows);
    for (int r = 0; r < fit; ++r) {
      std::string cut = whole[r].substr(0, size.columns);
      cut.erase(cut.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown[r], cut) << "row " << r + 1;
    }
    if (size.notice) {
      EXPECT_EQ(shown[fit], std::string(rt::kTooSmallNotice).substr(0, size.columns - 1));
    }
  }
}

TEST(SmallTerminal, ADietRunOn24RowsNeverScrollsAndLeavesNoNotice) {
  ScratchSuite s;
  PtyOptions options;
  options.rows = 24;
  PtyRun run(options);
  run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
  EXPECT_TRUE(EndedWith(run.Wait(), 0)) << ReadWholeFile(s.top() / "stderr");
  EXPECT_EQ(run.screen().scrolls(), 0);
  EXPECT_EQ(run.screen().Row(1), kCompleted);
  EXPECT_FALSE(run.screen().Shows(rt::kTooSmallNotice));
  EXPECT_EQ(run.screen().cursor_row(), 2);
  EXPECT_EQ(run.screen().unknown(), std::vector<std::string>{});
}

// Each resize draws the whole screen for the new size.
TEST(ResizedTerminal, RedrawsForEachNewSize) {
  ScratchSuite s;
  PtyRun run;
  run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
  ASSERT_TRUE(run.ReadUntilShown(kMenu));
  const std::vector<std::string> whole = Rows(run.screen(), 25);

  run.Resize(24, 40);
  ASSERT_TRUE(run.ReadUntilShown(std::string(rt::kTooSmallNotice).substr(0, 39)));
  EXPECT_EQ(Rows(run.screen(), 1), std::vector<std::string>{whole[0].substr(0, 40)});

  // The menu's rows fit 24 rows: all of it, and no notice.
  run.Resize(24, 80);
  EXPECT_TRUE(run.ReadUntil([&] { return Rows(run.screen(), 24) == std::vector<std::string>(whole.begin(), whole.begin() + 24); },
                            "the menu without the notice"));

  run.Resize(30, 100);
  EXPECT_TRUE(run.ReadUntil(
      [&] { return !run.screen().Shows(rt::kTooSmallNotice) && Rows(run.screen(), 25) == whole; },
      "the whole screen without the notice"));
  EXPECT_EQ(run.screen().scrolls(), 0);

  // Still at the menu, and answering.
  run.Type("2");
  EXPECT_TRUE(run.ReadUntilShown(kDriveQuestion));
}

// Ctrl-Z gives the terminal back as it was found before the program stops;
// fg takes it again and draws the whole screen. dash with job control
// repairs no terminal mode of its own, so what it sees is the program's doing.
TEST(StoppedAndContinued, UnderAJobControlShell) {
  if (access("/usr/bin/dash", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/dash";
  ScratchSuite s;
  PtyRun run;
  run.Start({"/usr/bin/dash", "-c",
             "set -m; \"$0\"; echo \"stopped with $?\"; read go; fg >/dev/null; echo \"ended with $?\"",
             DISKSAVE_PATH},
            s.suite(), s.top() / "stderr");
  ASSERT_TRUE(run.ReadUntilShown(kMenu));
  ASSERT_TRUE(run.Raw());

  run.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.ReadUntilShown("stopped with"));
  EXPECT_TRUE(run.ModeAsBefore());
  EXPECT_TRUE(run.screen().cursor_visible());
  EXPECT_EQ(run.screen().attribute(), 0x07);
  EXPECT_GT(run.screen().RowOf("stopped with"), run.screen().RowOf(kMenu)) << run.screen().Text();

  // The shell reads a line in the terminal's own line mode, then fg: the
  // menu drawn again over what the shell wrote, in raw mode.
  run.Type("go\r");
  ASSERT_TRUE(run.ReadUntil([&] { return run.screen().Shows(kMenu) && !run.screen().Shows("stopped with"); },
                            "the screen drawn again"));
  ASSERT_TRUE(run.ReadUntil([&] { return run.Raw(); }, "raw mode again"));
  run.Type("2");  // a key without Enter
  ASSERT_TRUE(run.ReadUntilShown(kDriveQuestion));
  run.Type("\x04");  // Ctrl-D: the dialogue ends with status 1 (Ctrl-C would end dash too)
  ASSERT_TRUE(run.ReadUntilShown("ended with 1"));
  EXPECT_TRUE(EndedWith(run.Wait(), 0));
  EXPECT_TRUE(run.ModeAsBefore());
}

// Colours as the DOS program drew them (DIETSCAN's white on blue), unless
// NO_COLOR is set and not empty.
TEST(Colours, NoColorTakesThemAway) {
  struct Case {
    const char* name;
    std::optional<std::string> no_color;
    bool colours;
  };
  const Case cases[] = {{"not set", std::nullopt, true}, {"empty", "", true}, {"set", "1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchSuite s;
    PtyOptions options;
    options.environment = {{"NO_COLOR", c.no_color}};
    PtyRun run(options);
    run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
    EXPECT_TRUE(EndedWith(run.Wait(), 0)) << ReadWholeFile(s.top() / "stderr");
    ASSERT_EQ(run.screen().Row(1), kCompleted);
    EXPECT_EQ(run.screen().Attribute(1, 1), c.colours ? 0x17 : 0x07);
    static const std::regex kColour("\x1b\\[(?!0m)[0-9;]*m");
    EXPECT_EQ(std::regex_search(run.output(), kColour), c.colours);
  }
}

// A terminal that takes no escapes gets the screen log and reads lines.
TEST(DumbTerminal, GetsTheScreenLogAndLines) {
  struct Case {
    const char* name;
    std::optional<std::string> term;
  };
  for (const Case& c : {Case{"dumb", "dumb"}, Case{"no TERM", std::nullopt}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.name);
    {
      ScratchSuite s;
      PtyOptions options;
      options.environment = {{"TERM", c.term}};
      PtyRun run(options);
      run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
      EXPECT_TRUE(EndedWith(run.Wait(), 0)) << ReadWholeFile(s.top() / "stderr");
      EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
      EXPECT_NE(run.output().find(kCompleted + "\r\n"), std::string::npos);
      EXPECT_TRUE(run.ModeAsBefore());
    }
    {
      ScratchSuite s;
      PtyOptions options;
      options.environment = {{"TERM", c.term}};
      PtyRun run(options);
      run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
      ASSERT_TRUE(run.ReadUntilShown(kMenu));
      EXPECT_TRUE(run.ModeAsBefore()) << "the terminal's own line editing";
      run.Type("2");
      run.ReadFor(std::chrono::milliseconds(50));
      EXPECT_FALSE(run.screen().Shows(kDriveQuestion)) << "a key before its line ended";
      run.Type("\r");
      EXPECT_TRUE(run.ReadUntilShown(kDriveQuestion));
      run.Type("\x04");  // the end of input at the start of a line
      EXPECT_TRUE(EndedWith(run.Wait(), 1));
      EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
    }
  }
}

// On a UTF-8 terminal a typed letter of code page 437 is its byte, shown as
// the letter; one the code page lacks is not taken.
TEST(TypedLetters, BecomeCodePage437) {
  ScratchSuite s;
  PtyRun run;
  run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
  ASSERT_TRUE(run.ReadUntilShown(kMenu));
  run.Type("2");
  ASSERT_TRUE(run.ReadUntilShown(kDriveQuestion));
  run.Type("\xC3\xA9\xE2\x82\xAC" "x");  // é, the euro sign, x
  EXPECT_TRUE(run.ReadUntilShown(kDriveQuestion + " \xC3\xA9x"));
  EXPECT_FALSE(run.screen().Shows("\xE2\x94\x9C")) << "é shown as two code page 437 bytes";
  run.Type("\x03");
  run.Wait();
}

// What a disk command printed stays in view on a terminal: a failure's
// words until a key is pressed, an outcome that went well for a moment before
// the next screen comes by itself.
TEST(CommandOutput, StaysReadableOnATerminal) {
  const std::string kTransferMenu = "Type a 1 or a 2 to make your selection.";
  const std::string kPressAKey = "Press any key to continue.";
  struct Case {
    const char* name;
    const char* drive;            // the receiving drive answered
    std::vector<std::string> shown;  // what the format printed
    bool failed;
  };
  const Case cases[] = {
      {"AFormatThatFailed", "Z", {"Invalid drive specification", "Drive Z: is missing from drives.cfg"}, true},
      {"AFormatDone", "A", {"Format complete", "0 file(s) erased"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchSuite s;
    PtyRun run;
    run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
    ASSERT_TRUE(run.ReadUntilShown(kMenu));
    run.Type("1");
    ASSERT_TRUE(run.ReadUntilShown(kDriveQuestion));
    run.Type(std::string(c.drive) + "\r");
    ASSERT_TRUE(run.ReadUntilShown("On what drive is your data presently located?"));
    run.Type("C\r");
    ASSERT_TRUE(run.ReadUntilShown("Are you sure you want to format your disk?"));
    run.Type("y");
    ASSERT_TRUE(run.ReadUntilShown("press ENTER when ready..."));
    run.Type("\r");
    if (c.failed) {
      ASSERT_TRUE(run.ReadUntilShown(kPressAKey));
      run.ReadFor(std::chrono::milliseconds(300));
      for (const std::string& line : c.shown) EXPECT_TRUE(run.screen().Shows(line)) << line;
      EXPECT_FALSE(run.screen().Shows(kTransferMenu)) << "the next screen came without a key";
      run.Type(" ");
    }
    ASSERT_TRUE(run.ReadUntilShown(kTransferMenu));
    // Every line was drawn on the terminal before the menu replaced it.
    for (const std::string& line : c.shown) {
      EXPECT_NE(run.output().find(line), std::string::npos) << line;
    }
    EXPECT_EQ(run.output().find(kPressAKey) != std::string::npos, c.failed);
    run.Type("\x03");
    run.Wait();
  }
}

}  // namespace
