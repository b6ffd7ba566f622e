// The diet analysis on a disk that fails: every change the run makes to the
// disk is failed in turn, with a full disk and with an input/output error,
// once or from then on (a disk that stops dead is what a crash at that step
// leaves). Each failed run must end with status 1 and one report naming the
// file and the cause, without the completion message. A failure before the
// commit record is in place leaves the result files as the earlier run left
// them and no temporary; after it, the next start of the program finishes
// the replacement, even when that run fails at once. Either way the four
// are replaced together or not at all.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dietscan/dietscan.h"
#include "runtime/base/failure.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/logging_filesystem.h"
#include "runtime/testing/screen_text.h"
#include "runtime/testing/test_runtime.h"

namespace dietscan {
namespace {

using rt::testing::TestRuntime;

using Operation = rt::testing::DiskOperation;
using rt::testing::LoggingFileSystem;

// ---------------------------------------------------------------- the suite

std::string Padded(std::string text, size_t width, bool right_aligned = false) {
  if (text.size() >= width) return text;
  const std::string blanks(width - text.size(), ' ');
  return right_aligned ? blanks + text : text + blanks;
}

// A DietEntry: description, code (right-aligned in 61-63), amount, measure.
std::string Entry(const std::string& description, const std::string& code,
                  const std::string& amount, const std::string& measure) {
  return Padded(description, 60) + Padded(Padded(code, 3, true), 20) + Padded(amount, 20) +
         measure;
}

// A FoodRecord of 228 columns: name, serving, old and new number, then the
// weight and the 27 nutrient fields, 5 columns each, one blank apart.
std::string Record(const std::string& name, const std::string& new_number,
                   const std::vector<std::string>& fields) {
  std::string record = Padded(name, 35) + " " + Padded("1 cup", 12) + " " +
                       Padded("1", 5, true) + " " + Padded(new_number, 5, true);
  for (size_t i = 0; i < 28; ++i) record += " " + Padded(i < fields.size() ? fields[i] : "", 5, true);
  return record;
}

const char* const kResults[] = {"MORVADEX/12345678.9H", "MORVADEX/12345678.9L",
                                "MORVADEX/12345678.9M", "MORVADEX/12345678.9N"};

// Result files of an earlier run of three days, each different from what
// this suite gives. `present`: which of H, L, M, N exist (bit 0 for H).
void WriteOldResults(TestRuntime& t, unsigned present) {
  const char* const old[] = {" 1\r\n 2\r\n", " 3\r\n", " 4\r\n 5\r\n 6\r\n", " 3\r\n"};
  for (int i = 0; i < 4; ++i) {
    if (present & (1u << i)) t.WriteFile(kResults[i], old[i]);
  }
}

// Two days with breakfast, lunch and a snack, three foods and four kinds of
// measure.
void WriteSuite(TestRuntime& t, unsigned present) {
  WriteOldResults(t, present);
  t.WriteFile("xcolor", "N\r\n");
  t.WriteFile("tempstor/ssn", "123456789\r\n");
  t.WriteFile("MORVADEX/12345678.9G", "2\r\n");
  t.WriteFile("MORVADEX/12345678.9F1", "2,1,0,0,1,0\r\n");
  t.WriteFile("MORVADEX/12345678.9E1",
              Entry("OATMEAL", "57", "1", "a cup") + "\r\n" +
                  Entry("MILK", "7", ".5", "a cup") + "\r\n" +
                  Entry("APPLE", "320", "150", "a gram") + "\r\n" +
                  Entry("MILK", "7", "2", "a standard serving") + "\r\n");
  t.WriteFile("MORVADEX/12345678.9F2", "1,0,1,0,0,0\r\n");
  t.WriteFile("MORVADEX/12345678.9E2",
              Entry("APPLE", "320", "1", "a single item as sold") + "\r\n" +
                  Entry("OATMEAL", "57", "2", "a cup") + "\r\n");
  t.WriteFile("aNEW#/100/57",
              Record("OATMEAL COOKED", "226", {"234", "200", "145", "6", "2.3", "25", "4"}) +
                  "\r\n");
  t.WriteFile("aNEW#/50/7", Record("MILK", "1", {"244", "215", "150", "8", "8", "11"}) + "\r\n");
  t.WriteFile("aNEW#/350/320",
              Record("APPLE RAW", "40", {"138", "117", "81", "0.3", "0.5", "21", "2.7", "10"}) +
                  "\r\n");
}

// A file's contents, or this for a file that is not there.
const char kAbsent[] = "<absent>";

struct Outcome {
  int status = -1;
  std::string err;
  std::vector<std::string> results;  // the contents of H, L, M, N, or kAbsent
  std::vector<std::string> files;    // every file of the suite
  std::vector<Operation> log;
  long operations = 0;
  bool failed = false;
  bool completed = false;  // the completion message was shown
  bool decided = false;    // the commit record was in place when the run ended
  int next_status = -1;    // of the next start, when there was one
  std::string dir;         // the suite's directory, gone by now
};

// One run of the program in t's suite on `fs`. The files live only for the
// run, as in the program's main, so what is left once they are gone is what
// the user finds.
int RunDietScan(TestRuntime& t, rt::FileSystem& fs, std::string* err) {
  rt::Files files(fs, t.dir());
  rt::NoPacer pacer;
  rt::Runtime runtime{t.screen(), t.keyboard(), fs, files, pacer, t.dir()};
  std::ostringstream out;
  const int status =
      rt::RunProgram(runtime, out, "dietscan", [](rt::Runtime& r) { DietScan(r).Run(); });
  *err = out.str();
  return status;
}

// One run of the program on a fresh suite whose disk fails its fail_at-th
// change with `error` (that one, or from then on), and with next_start, a
// second run on the sound disk that refuses the user number at once.
Outcome RunOnFailingDisk(unsigned present, long fail_at, int error,
                         rt::FaultyFileSystem::Fault fault = rt::FaultyFileSystem::Fault::kOnce,
                         bool next_start = false) {
  rt::RealFileSystem real;
  rt::FaultyFileSystem faulty(real, fail_at, error, fault);
  LoggingFileSystem logged(faulty);
  TestRuntime t("", logged);
  WriteSuite(t, present);
  Outcome outcome;
  outcome.status = RunDietScan(t, logged, &outcome.err);
  outcome.log = logged.log();
  outcome.operations = faulty.operations();
  outcome.failed = faulty.failed();
  outcome.completed = rt::testing::ScreenText(t.screen()).find(kCompleted) != std::string::npos;
  outcome.decided = t.Exists("MORVADEX/.dietscan.commit");
  if (next_start) {
    // The next start, on a sound disk, with a user number it refuses at once.
    t.WriteFile("tempstor/ssn", "0\r\n");
    std::string err;
    outcome.next_status = RunDietScan(t, real, &err);
    t.WriteFile("tempstor/ssn", "123456789\r\n");
  }
  for (const char* path : kResults) {
    outcome.results.push_back(t.Exists(path) ? t.ReadFile(path) : kAbsent);
  }
  outcome.files = t.ListAll();
  outcome.dir = t.dir();
  return outcome;
}

std::string Relative(const std::string& host, const std::string& dir) {
  return host.rfind(dir + "/", 0) == 0 ? host.substr(dir.size() + 1) : host;
}

std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The result file (index into kResults) an operation works for: the file
// itself, or the temporary whose name is made from it.
int ResultOf(const Operation& operation) {
  for (int i = 0; i < 4; ++i) {
    const std::string name = std::string(kResults[i]).substr(9);  // "12345678.9H"
    for (const std::string& path : {operation.path, operation.to}) {
      const std::string last = LastName(path);
      if (last == name || last.rfind("." + name + ".", 0) == 0) return i;
    }
  }
  return -1;
}

// Files whose names mark them as temporaries (a leading "."): none may stay.
std::vector<std::string> Temporaries(const std::vector<std::string>& files) {
  std::vector<std::string> found;
  for (const std::string& file : files) {
    if (LastName(file)[0] == '.') found.push_back(file);
  }
  return found;
}

// Which result files an earlier run left: bit 0 for H ... bit 3 for N.
class DietScanOnAFailingDisk : public ::testing::TestWithParam<unsigned> {};

TEST_P(DietScanOnAFailingDisk, EveryChangeFailedInTurnLeavesTheOldResults) {
  const unsigned present = GetParam();
  const Outcome clean = RunOnFailingDisk(present, 0, ENOSPC);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_TRUE(clean.completed);
  EXPECT_EQ(Temporaries(clean.files), std::vector<std::string>{});
  const long n = clean.operations;
  ASSERT_EQ(static_cast<long>(clean.log.size()), n);
  // What the suite holds before any run; the new results differ from the
  // old ones, so any file not put back shows.
  const Outcome old = [present] {
    rt::RealFileSystem real;
    TestRuntime t("", real);
    WriteSuite(t, present);
    Outcome o;
    for (const char* path : kResults) o.results.push_back(t.Exists(path) ? t.ReadFile(path) : kAbsent);
    o.files = t.ListAll();
    return o;
  }();
  for (int i = 0; i < 4; ++i) ASSERT_NE(clean.results[i], old.results[i]) << kResults[i];

  // The suite as a wholly new set leaves it: the old files and the four results.
  std::vector<std::string> new_files = old.files;
  for (const char* path : kResults) {
    if (std::find(new_files.begin(), new_files.end(), path) == new_files.end()) {
      new_files.push_back(path);
    }
  }
  std::sort(new_files.begin(), new_files.end());

  using Fault = rt::FaultyFileSystem::Fault;
  bool decided_once = false;
  for (const auto& [error, fault] : {std::pair{ENOSPC, Fault::kOnce}, std::pair{EIO, Fault::kOnce},
                                     std::pair{EIO, Fault::kStopDead}}) {
    for (long k = 1; k <= n; ++k) {
      const Outcome run = RunOnFailingDisk(present, k, error, fault, true);
      ASSERT_GE(static_cast<long>(run.log.size()), k);
      const Operation& failed = run.log[static_cast<size_t>(k - 1)];
      const int failed_result = ResultOf(failed);
      SCOPED_TRACE("errno " + std::to_string(error) + (fault == Fault::kOnce ? " once" : " dead") +
                   ", operation " + std::to_string(k) + " of " + std::to_string(n) + ": " +
                   failed.kind + " " + Relative(failed.path, run.dir) +
                   (failed.to.empty() ? "" : " -> " + Relative(failed.to, run.dir)));
      ASSERT_TRUE(run.failed);
      EXPECT_EQ(run.status, 1);
      EXPECT_FALSE(run.completed);
      // One line, naming the DOS path of the file, the record or the data
      // directory, and the cause.
      // The first directory flush makes the record last; the second, the renames.
      const bool renames_flushed =
          failed.kind == "syncdir" &&
          std::count_if(run.log.begin(), run.log.begin() + k,
                        [](const Operation& o) { return o.kind == "syncdir"; }) == 2;
      const std::string dos = failed_result >= 0 ? "MORVADEX\\" + LastName(kResults[failed_result])
                              : renames_flushed  ? std::string("MORVADEX")
                                                 : std::string("MORVADEX\\.dietscan.commit");
      const std::string ending = " " + dos + ": " + rt::CauseOf(error) + "\n";
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_TRUE(run.err.size() > ending.size() &&
                  run.err.compare(run.err.size() - ending.size(), ending.size(), ending) == 0)
          << run.err;
      decided_once = decided_once || run.decided;

      // After the next start, which refuses the user number at once, the
      // results are all old or all new, and nothing else appeared or went.
      EXPECT_EQ(run.next_status, 2);
      const bool all_old = run.results == old.results && run.files == old.files;
      const bool all_new = run.results == clean.results && run.files == new_files;
      EXPECT_TRUE(all_old || all_new) << ::testing::PrintToString(run.files);
      // Before the record was in place, the set stays old.
      if (!run.decided && fault == Fault::kOnce) {
        EXPECT_TRUE(all_old);
      }
    }
  }
  EXPECT_TRUE(decided_once);

  // Past the last change, nothing fails and the run completes.
  const Outcome past = RunOnFailingDisk(present, n + 1, EIO);
  EXPECT_FALSE(past.failed);
  EXPECT_EQ(past.status, 0) << past.err;
  EXPECT_TRUE(past.completed);
  EXPECT_EQ(past.results, clean.results);
}

INSTANTIATE_TEST_SUITE_P(OldResults, DietScanOnAFailingDisk,
                         ::testing::Values(0xFu, 0x0u, 0x5u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           switch (info.param) {
                             case 0xF: return std::string("AllFourFromAnEarlierRun");
                             case 0x0: return std::string("NoneOnTheFirstRun");
                             default: return std::string("OnlyHAndM");
                           }
                         });

// ------------------------------------------------ one run at a time, modes

// Tells when the run waits for a lock, so that the test releases its own
// only once the run is blocked on it.
class LockWatchingFileSystem : public rt::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Lock(const std::string& path, bool wait, std::unique_ptr<rt::FileLock>* out) override {
    if (wait) waiting = true;
    return inner().Lock(path, wait, out);
  }
  std::atomic<bool> waiting{false};
};

TEST(DietScanResultSet, ASecondRunWaitsForTheFirstAndSaysSo) {
  rt::RealFileSystem real;
  LockWatchingFileSystem watched(real);
  TestRuntime t("", watched);
  WriteSuite(t, 0xF);
  std::unique_ptr<rt::FileLock> first;
  ASSERT_EQ(real.Lock(t.dir() + "/MORVADEX/.dietscan.lock", false, &first), 0);
  int status = -1;
  std::string err;
  std::thread second([&] { status = RunDietScan(t, watched, &err); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!watched.waiting && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool waited = watched.waiting;
  // The other run's results are all still the old ones while it waits.
  EXPECT_EQ(t.ReadFile(kResults[0]), " 1\r\n 2\r\n");
  first.reset();
  second.join();
  ASSERT_TRUE(waited);
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(t.log().find(std::string(suite::kWaitingForDataDirectory)), std::string::npos) << t.log();
  EXPECT_EQ(Temporaries(t.ListAll()), std::vector<std::string>{});
}

TEST(DietScanResultSet, ResultFilesKeepTheirPermissionBits) {
  rt::RealFileSystem real;
  TestRuntime t("", real);
  WriteSuite(t, 0xF);
  const unsigned modes[] = {0600, 0640, 0664, 0644};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(chmod((t.dir() + "/" + kResults[i]).c_str(), modes[i]), 0);
  }
  std::string err;
  ASSERT_EQ(RunDietScan(t, real, &err), 0) << err;
  for (int i = 0; i < 4; ++i) {
    rt::FileInfo info;
    ASSERT_EQ(real.Stat(t.dir() + "/" + kResults[i], &info), 0);
    EXPECT_EQ(info.mode, modes[i]) << kResults[i];
    EXPECT_NE(t.ReadFile(kResults[i]), " 3\r\n");  // and they were replaced
  }
}

// A user number is a text of the user's files: whatever bytes it holds, the
// report shows them escaped and whole.
TEST(DietScanResultSet, HostileUserNumbersAreReportedEscaped) {
  struct Case {
    std::string ssn;
    std::string err;
  } cases[] = {
      {"1 \x1b[2J", "dietscan: cannot open MORVADEX\\1 \\x1b[2J.G: no such file\n"},
      {"1\a2345678" "9", "dietscan: cannot open MORVADEX\\1\\x07234567.8G: no such file\n"},
  };
  for (const Case& c : cases) {
    rt::RealFileSystem real;
    TestRuntime t("", real);
    WriteSuite(t, 0xF);
    t.WriteFile("tempstor/ssn", c.ssn + "\r\n");
    std::string err;
    EXPECT_EQ(RunDietScan(t, real, &err), 1);
    EXPECT_EQ(err, c.err);
  }
}

// A first food code above 700 leaves the block empty: its path has an empty
// name between two backslashes, which finds nothing, as on DOS.
TEST(DietScanResultSet, AFirstFoodCodeAbove700FindsNoFile) {
  rt::RealFileSystem real;
  TestRuntime t("", real);
  WriteSuite(t, 0xF);
  t.WriteFile("MORVADEX/12345678.9F1", "1,0,0,0,0,0\r\n");
  t.WriteFile("MORVADEX/12345678.9E1", Entry("NOTHING", "701", "1", "a cup") + "\r\n");
  t.WriteFile("aNEW#/701", "a file the path must not reach\r\n");
  std::string err;
  EXPECT_EQ(RunDietScan(t, real, &err), 1);
  EXPECT_EQ(err, "dietscan: cannot open aNEW#\\\\701: no such directory\n");
}

}  // namespace
}  // namespace dietscan
