// The programs ended by a signal while they run on a pseudo-terminal, as a
// user's Ctrl-C or a system shutdown ends them: the terminal gets its mode
// back (echo, line editing, signals, input and output processing) and a
// final reset of colours and cursor, no temporary file stays behind, and the
// result files are either all the old ones or all four new and whole.
//
// Every wait has a deadline; a child still running at the end of a case is
// killed. Nothing here asserts on time: delays only choose where in a run a
// signal lands.

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "runtime/testing/pty_run.h"
#include "tests/sample_suite.h"

namespace {

using namespace tests;
using rt::testing::PtyRun;
using Clock = PtyRun::Clock;
using std::chrono::milliseconds;

// Default colours and the cursor shown: what a program leaves last.
const std::string kReset = "\x1b[0m\x1b[?25h";

// The sample suite with old results, its diet made the largest on demand.
class Scratch : public SuiteWithOldResults {
 public:
  // Replaces the sample diet by the largest one the tables take: 10 days of
  // 6 meals of 15 entries, foods spread over the database, every kind of
  // household measure.
  void WriteLargestDiet() const {
    for (const auto& entry : fs::directory_iterator(data())) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 11 && (name[11] == 'E' || name[11] == 'F')) fs::remove(entry.path());
    }
    static const char* const kMeasures[] = {"a cup",   "a teaspoon", "a tablespoon",
                                            "an ounce", "a gram",     "a single item as sold",
                                            "a standard serving"};
    static const char* const kAmounts[] = {"1", ".5", "2", "1.5", "3"};
    WriteWholeFile(data() / "12345678.9G", "10\r\n");
    int n = 0;
    for (int day = 1; day <= 10; ++day) {
      WriteWholeFile(data() / ("12345678.9F" + std::to_string(day)), "15,15,15,15,15,15\r\n");
      std::string entries;
      for (int i = 0; i < 90; ++i, ++n) {
        const int code = (n * 37) % 650 + 1;  // the foods of the database
        std::string line = "Food number " + std::to_string(code) + " of day " + std::to_string(day);
        line.resize(60, ' ');
        std::string code_text = std::to_string(code);
        line += std::string(3 - code_text.size(), ' ') + code_text;
        line.resize(80, ' ');
        std::string amount = kAmounts[n % 5];
        amount.resize(20, ' ');
        line += amount + kMeasures[n % 7] + "\r\n";
        entries += line;
      }
      WriteWholeFile(data() / ("12345678.9E" + std::to_string(day)), entries);
    }
  }
};

// Temporary files anywhere below `dir`: both kinds the run-time makes, and
// the diet analysis's lock and commit record.
std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.find(".zelmora-") != std::string::npos ||
        name.rfind(".dietscan.", 0) == 0) {
      found.push_back(fs::relative(entry.path(), dir).string());
    }
  }
  return found;
}

// Whether the bytes after the last reset do nothing but move the cursor:
// no glyph and no colour is drawn after it.
::testing::AssertionResult EndsWithReset(const std::string& output) {
  const std::size_t at = output.rfind(kReset);
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no reset in the output";
  const std::string tail = output.substr(at + kReset.size());
  static const std::regex kMovesOnly("(\x1b\\[[0-9]+;[0-9]+H|\x1b\\[K|\r|\n)*");
  if (!std::regex_match(tail, kMovesOnly)) {
    return ::testing::AssertionFailure() << "drawn after the reset: " << ::testing::PrintToString(tail);
  }
  return ::testing::AssertionSuccess();
}

// What a run leaves on the terminal and the disk however it ended: the
// terminal's mode as before, nothing drawn after the last reset (when it
// drew at all: a program interrupted before its terminal was set up has
// drawn nothing), and no temporary file below the suite.
::testing::AssertionResult LeftClean(const PtyRun& run, const ScratchSuite& s) {
  if (auto mode = run.ModeAsBefore(); !mode) return mode;
  if (!run.output().empty()) {
    if (auto reset = EndsWithReset(run.output()); !reset) return reset;
  }
  if (const std::vector<std::string> left = Temporaries(s.suite()); !left.empty()) {
    return ::testing::AssertionFailure() << "temporary files left: " << ::testing::PrintToString(left);
  }
  return ::testing::AssertionSuccess();
}

// Whether the program ended by the signal or with a failure status; a
// status of 0 would claim a run that did not happen.
::testing::AssertionResult EndedBy(int status, int signo) {
  if (status == -1) return ::testing::AssertionFailure() << "the program did not end";
  if (WIFSIGNALED(status) && WTERMSIG(status) == signo) return ::testing::AssertionSuccess();
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << status;
}

// How the signal reaches the program.
struct Interruption {
  const char* name;
  int signo;
  const char* key;  // typed on the terminal (Ctrl-C, Ctrl-\), else kill()
};

// Test names and messages show the interruption by its name.
void PrintTo(const Interruption& how, std::ostream* out) { *out << how.name; }

const Interruption kInterruptions[] = {
    {"SIGINT", SIGINT, nullptr},   {"SIGTERM", SIGTERM, nullptr}, {"SIGHUP", SIGHUP, nullptr},
    {"SIGQUIT", SIGQUIT, nullptr}, {"CtrlC", SIGINT, "\x03"},      {"CtrlBackslash", SIGQUIT, "\x1c"},
};

void Interrupt(PtyRun& run, const Interruption& how) {
  if (how.key != nullptr) {
    run.Type(how.key);
  } else {
    run.Signal(how.signo);
  }
}

class DialogueInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(DialogueInterrupted, AtTheFirstMenu) {
  Scratch s;
  const FileTree before = FilesBelow(s.suite());
  PtyRun run;
  run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
  ASSERT_TRUE(run.ReadUntilShown("Which of the above"));
  Interrupt(run, GetParam());
  EXPECT_TRUE(EndedBy(run.Wait(), GetParam().signo)) << ReadWholeFile(s.top() / "stderr");
  EXPECT_TRUE(LeftClean(run, s));
  EXPECT_EQ(FilesBelow(s.suite()), before);
}

// After a whole copy, at the interpreter's question before the originals are
// erased: the copies stay whole and the originals are all still there.
TEST_P(DialogueInterrupted, AtTheEraseQuestionAfterACopy) {
  Scratch s;
  const FileTree data = FilesBelow(s.data() / "compact");
  PtyRun run;
  run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
  ASSERT_TRUE(run.ReadUntilShown("Which of the above"));
  run.Type("2");  // a used disk: no format
  ASSERT_TRUE(run.ReadUntilShown("to which you will transfer the data?"));
  run.Type("A\r");
  ASSERT_TRUE(run.ReadUntilShown("presently located?"));
  run.Type("C\r");
  ASSERT_TRUE(run.ReadUntilShown("Type a 1 or a 2"));
  run.Type("1");  // all files
  ASSERT_TRUE(run.ReadUntilShown("Which of the above choices"));
  run.Type("1");  // erase them once copied
  ASSERT_TRUE(run.ReadUntilShown("Are you sure (Y/N)?"));
  Interrupt(run, GetParam());
  EXPECT_TRUE(EndedBy(run.Wait(), GetParam().signo)) << ReadWholeFile(s.top() / "stderr");
  EXPECT_TRUE(LeftClean(run, s));
  EXPECT_EQ(FilesBelow(s.data() / "compact"), data);
  EXPECT_EQ(FilesBelow(s.suite() / "backup-disk"), data);
}

INSTANTIATE_TEST_SUITE_P(Signals, DialogueInterrupted, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

class DietScanInterrupted : public ::testing::TestWithParam<Interruption> {};

// Another run holding the data directory's lock holds the program at its
// start, telling the user so, for as long as the test wants.
TEST_P(DietScanInterrupted, WhileWaitingForAnotherRun) {
  Scratch s;
  const fs::path lock = s.data() / ".dietscan.lock";
  const int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  PtyRun run;
  run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
  EXPECT_TRUE(run.ReadUntilShown("Another program of the suite is using MORVADEX."));
  Interrupt(run, GetParam());
  const int status = run.Wait();
  unlink(lock.c_str());  // the test's own, as its release would remove it
  close(held);
  EXPECT_TRUE(EndedBy(status, GetParam().signo)) << ReadWholeFile(s.top() / "stderr");
  EXPECT_TRUE(LeftClean(run, s));
  EXPECT_EQ(s.Results(), s.OldResults());
}

INSTANTIATE_TEST_SUITE_P(Signals, DietScanInterrupted, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest diet, interrupted at points spread over a whole run: whatever
// the run had reached, the invariants hold, and the results are the old ones
// or exactly those of an uninterrupted run.
TEST(DietScanInterruptedAnywhere, LargestDietAtSpreadDelays) {
  Scratch s;
  s.WriteLargestDiet();

  FileTree finished;
  Clock::duration length{};
  {
    PtyRun run;
    run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "; " << ReadWholeFile(s.top() / "stderr");
    EXPECT_FALSE(run.output().empty()) << "nothing drawn";
    EXPECT_TRUE(LeftClean(run, s));
    finished = s.Results();
    ASSERT_EQ(finished.size(), 4u);
    ASSERT_NE(finished, s.OldResults());
    length = run.RunTime();
  }

  // From the start to past the expected end, where a slower run may still be
  // writing its results.
  for (const double fraction : {0.0, 0.1, 0.3, 0.5, 0.7, 0.85, 0.95, 1.0, 1.1}) {
    SCOPED_TRACE("signal at " + std::to_string(fraction) + " of the run");
    s.PutOldResults();
    PtyRun run;
    run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
    run.ReadFor(std::chrono::duration_cast<Clock::duration>(length * fraction));
    run.Signal(SIGINT);
    const int status = run.Wait();
    ASSERT_NE(status, -1) << "the program did not end";
    const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!completed) {
      EXPECT_TRUE(EndedBy(status, SIGINT)) << ReadWholeFile(s.top() / "stderr");
    }
    EXPECT_TRUE(LeftClean(run, s));
    const FileTree results = s.Results();
    if (completed) {
      EXPECT_EQ(results, finished);
    } else {
      EXPECT_TRUE(results == s.OldResults() || results == finished)
          << "result files mixed or partial: " << ::testing::PrintToString(results);
    }
  }
}

}  // namespace
