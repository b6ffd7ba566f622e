// The programs ended by a signal while they run on a pseudo-terminal, as a
// user's Ctrl-C or a system shutdown ends them: the terminal gets its mode
// back (echo, line editing, signals, input and output processing) and a
// final reset of colours and cursor, no temporary file stays behind, and the
// result files are either all the old ones or all four new and whole.
//
// Every wait has a deadline; a child still running at the end of a case is
// killed. Nothing here asserts on time: delays only choose where in a run a
// signal lands.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Long enough for a loaded machine; a case that works takes a fraction.
constexpr auto kPatience = std::chrono::seconds(8);

// Default colours and the cursor shown: what a program leaves last.
const std::string kReset = "\x1b[0m\x1b[?25h";

const char* const kResultLetters[] = {"H", "L", "M", "N"};

using Tree = std::map<std::string, std::string>;  // relative path -> contents

using host_files::Read;
using host_files::Write;

// Every regular file below `dir` with its contents.
Tree Files(const fs::path& dir) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), dir).string()] = Read(entry.path());
  }
  return tree;
}

// A scratch copy of the sample suite with known old result files of the
// sample user, and the folder of drive A: made.
class Scratch {
 public:
  Scratch() {
    fs::copy(SAMPLE_SUITE, suite(), fs::copy_options::recursive);
    fs::create_directories(suite() / "backup-disk");
    PutOldResults();
  }

  fs::path top() const { return top_.path(); }
  fs::path suite() const { return top() / "suite"; }
  fs::path data() const { return suite() / "MORVADEX"; }
  fs::path Result(const char* letter) const { return data() / (std::string("12345678.9") + letter); }

  // Result files no run can write: each names its letter.
  Tree OldResults() const {
    Tree old;
    for (const char* letter : kResultLetters) old[letter] = std::string(" old ") + letter + "\r\n";
    return old;
  }
  void PutOldResults() const {
    for (const auto& [letter, contents] : OldResults()) Write(Result(letter.c_str()), contents);
  }
  // The four result files as they are now (a missing one is absent).
  Tree Results() const {
    Tree now;
    for (const char* letter : kResultLetters) {
      if (fs::exists(Result(letter))) now[letter] = Read(Result(letter));
    }
    return now;
  }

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
    Write(data() / "12345678.9G", "10\r\n");
    int n = 0;
    for (int day = 1; day <= 10; ++day) {
      Write(data() / ("12345678.9F" + std::to_string(day)), "15,15,15,15,15,15\r\n");
      std::string entries;
      for (int i = 0; i < 90; ++i, ++n) {
        const int code = (n * 37) % 694 + 1;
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
      Write(data() / ("12345678.9E" + std::to_string(day)), entries);
    }
  }

 private:
  host_files::ScratchDir top_{"zelmora-signal"};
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
  static const std::regex kMovesOnly("(\x1b\\[[0-9]+;[0-9]+H|\r|\n)*");
  if (!std::regex_match(tail, kMovesOnly)) {
    return ::testing::AssertionFailure() << "drawn after the reset: " << ::testing::PrintToString(tail);
  }
  return ::testing::AssertionSuccess();
}

// The text a terminal shows after `bytes`, row by row: enough of a terminal
// for what the programs send (cursor moves, clearing, colours, UTF-8 glyphs,
// carriage return and line feed), since an update draws only changed cells
// and a sentence reaches the wire in pieces.
std::string Shown(const std::string& bytes) {
  constexpr int kRows = 25, kCols = 80;
  std::vector<std::vector<std::string>> grid(kRows, std::vector<std::string>(kCols, " "));
  int row = 0, col = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end >= bytes.size()) break;
      const std::string params = bytes.substr(i + 2, end - i - 2);
      if (bytes[end] == 'H') {
        int r = 1, k = 1;
        std::sscanf(params.c_str(), "%d;%d", &r, &k);
        row = std::clamp(r, 1, kRows) - 1;
        col = std::clamp(k, 1, kCols) - 1;
      } else if (bytes[end] == 'J' && params == "2") {
        for (auto& line : grid) std::fill(line.begin(), line.end(), " ");
      }
      i = end + 1;
    } else if (c == '\r') {
      col = 0;
      ++i;
    } else if (c == '\n') {
      if (row + 1 < kRows) {
        ++row;
      } else {
        grid.erase(grid.begin());
        grid.emplace_back(kCols, " ");
      }
      ++i;
    } else if (c < 0x20) {
      ++i;
    } else {
      std::size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
      length = std::min(length, bytes.size() - i);
      if (col < kCols) grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
          bytes.substr(i, length);
      ++col;
      i += length;
    }
  }
  std::string text;
  for (const auto& line : grid) {
    for (const std::string& cell : line) text += cell;
    text += "\n";
  }
  return text;
}

// A program started on the slave side of a pseudo-terminal, as its
// controlling terminal and both its standard input and output; standard
// error goes to a file. The master side is read all along, so a program that
// draws much never blocks on a full terminal.
class PtyRun {
 public:
  PtyRun() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // The mode of an interactive shell's terminal, set explicitly so that
    // what is checked afterwards is known to have been on.
    struct termios mode;
    tcgetattr(slave_, &mode);
    mode.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    mode.c_iflag |= ICRNL | IXON;
    mode.c_oflag |= OPOST | ONLCR;
    tcsetattr(slave_, TCSANOW, &mode);
    tcgetattr(slave_, &before_);
  }
  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  void Start(const char* program, const fs::path& dir, const fs::path& err) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || dup2(slave_, 0) != 0 ||
          dup2(slave_, 1) != 1 || err_fd < 0 || dup2(err_fd, 2) != 2 || chdir(dir.c_str()) != 0) {
        _exit(126);
      }
      close(slave_);
      close(err_fd);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    started_ = Clock::now();
  }

  // Reads until the terminal shows `text` or the patience is over.
  ::testing::AssertionResult ReadUntilShown(const std::string& text) {
    const auto deadline = Clock::now() + kPatience;
    while (Shown(output_).find(text) == std::string::npos) {
      if (Clock::now() > deadline || !Running()) {
        return ::testing::AssertionFailure() << "\"" << text << "\" never shown; the screen:\n"
                                             << Shown(output_);
      }
      ReadSome(20);
    }
    return ::testing::AssertionSuccess();
  }

  // Reads for `how_long`, or until the child has ended.
  void ReadFor(Clock::duration how_long) {
    const auto until = Clock::now() + how_long;
    while (Clock::now() < until && Running()) ReadSome(1);
  }

  // Only to the child while it runs (kill(-1) would reach every process).
  void Signal(int signo) {
    if (pid_ > 0) kill(pid_, signo);
  }
  void Type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("cannot type on the terminal");
    }
  }

  // Waits for the child to end, reading all it writes; the wait status, or
  // -1 when it did not end in time.
  int Wait() {
    const auto deadline = Clock::now() + kPatience;
    while (Running()) {
      if (Clock::now() > deadline) return -1;
      ReadSome(5);
    }
    while (ReadSome(0)) {
    }
    return status_;
  }

  bool Running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      pid_ = -1;
      ended_ = Clock::now();
      return false;
    }
    return true;
  }

  const std::string& output() const { return output_; }
  Clock::duration RunTime() const { return ended_ - started_; }

  // Whether the terminal's mode is the one it had before the program.
  ::testing::AssertionResult ModeAsBefore() const {
    struct termios after;
    if (tcgetattr(slave_, &after) != 0) return ::testing::AssertionFailure() << "tcgetattr failed";
    auto result = ::testing::AssertionSuccess();
    bool same = true;
    auto compare = [&](const char* what, unsigned long was, unsigned long is) {
      if (was != is) {
        same = false;
        char text[96];
        std::snprintf(text, sizeof text, "%s was 0%lo, is 0%lo", what, was, is);
        result = ::testing::AssertionFailure() << text;
      }
    };
    compare("c_lflag", before_.c_lflag, after.c_lflag);
    compare("c_iflag", before_.c_iflag, after.c_iflag);
    compare("c_oflag", before_.c_oflag, after.c_oflag);
    compare("VMIN", before_.c_cc[VMIN], after.c_cc[VMIN]);
    compare("VTIME", before_.c_cc[VTIME], after.c_cc[VTIME]);
    if (same && (after.c_lflag & (ECHO | ICANON | ISIG)) != (ECHO | ICANON | ISIG)) {
      return ::testing::AssertionFailure() << "echo, line mode or signals off before the program";
    }
    return result;
  }

 private:
  bool ReadSome(int timeout_ms) {
    struct pollfd wait {master_, POLLIN, 0};
    if (poll(&wait, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<size_t>(n));
    return n > 0;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  struct termios before_ {};
  std::string output_;
  Clock::time_point started_{}, ended_{};
};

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
  bool typed;  // Ctrl-C on the terminal rather than kill()
};

// Test names and messages show the interruption by its name.
void PrintTo(const Interruption& how, std::ostream* out) { *out << how.name; }

const Interruption kInterruptions[] = {
    {"SIGINT", SIGINT, false},
    {"SIGTERM", SIGTERM, false},
    {"SIGHUP", SIGHUP, false},
    {"CtrlC", SIGINT, true},
};

void Interrupt(PtyRun& run, const Interruption& how) {
  if (how.typed) {
    run.Type("\x03");
  } else {
    run.Signal(how.signo);
  }
}

class DialogueInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(DialogueInterrupted, AtTheFirstMenu) {
  Scratch s;
  const Tree before = Files(s.suite());
  PtyRun run;
  run.Start(DISKSAVE_PATH, s.suite(), s.top() / "stderr");
  ASSERT_TRUE(run.ReadUntilShown("Which of the above"));
  Interrupt(run, GetParam());
  EXPECT_TRUE(EndedBy(run.Wait(), GetParam().signo)) << Read(s.top() / "stderr");
  EXPECT_TRUE(run.ModeAsBefore());
  EXPECT_TRUE(EndsWithReset(run.output()));
  EXPECT_EQ(Temporaries(s.suite()), std::vector<std::string>{});
  EXPECT_EQ(Files(s.suite()), before);
}

// After a whole copy, at the interpreter's question before the originals are
// erased: the copies stay whole and the originals are all still there.
TEST_P(DialogueInterrupted, AtTheEraseQuestionAfterACopy) {
  Scratch s;
  const Tree data = Files(s.data() / "compact");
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
  EXPECT_TRUE(EndedBy(run.Wait(), GetParam().signo)) << Read(s.top() / "stderr");
  EXPECT_TRUE(run.ModeAsBefore());
  EXPECT_TRUE(EndsWithReset(run.output()));
  EXPECT_EQ(Temporaries(s.suite()), std::vector<std::string>{});
  EXPECT_EQ(Files(s.data() / "compact"), data);
  EXPECT_EQ(Files(s.suite() / "backup-disk"), data);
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
  EXPECT_TRUE(run.ReadUntilShown("Another diet analysis is recording its results."));
  Interrupt(run, GetParam());
  const int status = run.Wait();
  unlink(lock.c_str());  // the test's own, as its release would remove it
  close(held);
  EXPECT_TRUE(EndedBy(status, GetParam().signo)) << Read(s.top() / "stderr");
  EXPECT_TRUE(run.ModeAsBefore());
  EXPECT_TRUE(EndsWithReset(run.output()));
  EXPECT_EQ(Temporaries(s.suite()), std::vector<std::string>{});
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

  Tree finished;
  Clock::duration length{};
  {
    PtyRun run;
    run.Start(DIETSCAN_PATH, s.suite(), s.top() / "stderr");
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "; " << Read(s.top() / "stderr");
    EXPECT_TRUE(run.ModeAsBefore());
    EXPECT_TRUE(EndsWithReset(run.output()));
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
      EXPECT_TRUE(EndedBy(status, SIGINT)) << Read(s.top() / "stderr");
    }
    EXPECT_TRUE(run.ModeAsBefore());
    // A program interrupted before its terminal was set up has drawn nothing.
    if (!run.output().empty()) {
      EXPECT_TRUE(EndsWithReset(run.output()));
    }
    EXPECT_EQ(Temporaries(s.suite()), std::vector<std::string>{});
    const Tree results = s.Results();
    if (completed) {
      EXPECT_EQ(results, finished);
    } else {
      EXPECT_TRUE(results == s.OldResults() || results == finished)
          << "result files mixed or partial: " << ::testing::PrintToString(results);
    }
  }
}

}  // namespace
