// The diet analysis on a disk that fails: every change the run makes to the
// disk is failed in turn, with a full disk and with an input/output error.
// Each failed run must end with status 1 and one report naming the file and
// the cause, without the completion message, leave no temporary file behind,
// and leave the result files as the earlier run left them: the four are
// replaced together or not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dietscan/dietscan.h"
#include "runtime/failure.h"
#include "runtime/filesystem.h"
#include "runtime/files.h"
#include "runtime/pause.h"
#include "runtime/program.h"
#include "runtime/screen.h"
#include "runtime/testing/logging_filesystem.h"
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
  std::string dir;         // the suite's directory, gone by now
};

// One run of the program on a fresh suite whose disk fails its fail_at-th
// change with `error`. The files live only for the run, as in the program's main, so what is left once they are gone is
// what the user finds.
Outcome RunOnFailingDisk(unsigned present, long fail_at, int error) {
  rt::RealFileSystem real;
  rt::FaultyFileSystem faulty(real, fail_at, error);
  LoggingFileSystem logged(faulty);
  TestRuntime t("", logged);
  WriteSuite(t, present);
  Outcome outcome;
  {
    rt::Files files(logged, t.dir());
    rt::NoPacer pacer;
    rt::Runtime runtime{t.screen(), t.keyboard(), logged, files, pacer, t.dir()};
    std::ostringstream err;
    outcome.status =
        rt::RunProgram(runtime, err, "dietscan", [](rt::Runtime& r) { DietScan(r).Run(); });
    outcome.err = err.str();
  }
  for (const char* path : kResults) {
    outcome.results.push_back(t.Exists(path) ? t.ReadFile(path) : kAbsent);
  }
  outcome.files = t.ListAll();
  outcome.log = logged.log();
  outcome.operations = faulty.operations();
  outcome.failed = faulty.failed();
  outcome.dir = t.dir();
  outcome.completed = t.screen().Text().find(kCompleted) != std::string::npos;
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

  for (const int error : {ENOSPC, EIO}) {
    for (long k = 1; k <= n; ++k) {
      const Outcome run = RunOnFailingDisk(present, k, error);
      ASSERT_GE(static_cast<long>(run.log.size()), k);
      const Operation& failed = run.log[static_cast<size_t>(k - 1)];
      const int failed_result = ResultOf(failed);
      SCOPED_TRACE("errno " + std::to_string(error) + ", operation " + std::to_string(k) +
                   " of " + std::to_string(n) + ": " + failed.kind + " " +
                   Relative(failed.path, run.dir) +
                   (failed.to.empty() ? "" : " -> " + Relative(failed.to, run.dir)));
      ASSERT_TRUE(run.failed);
      ASSERT_GE(failed_result, 0) << "a change that is not for a result file";
      EXPECT_EQ(run.status, 1);
      EXPECT_FALSE(run.completed);
      // One line, naming the DOS path of the file and the cause.
      const std::string dos = "MORVADEX\\" + LastName(kResults[failed_result]);
      const std::string ending = " " + dos + ": " + rt::CauseOf(error) + "\n";
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_TRUE(run.err.size() > ending.size() &&
                  run.err.compare(run.err.size() - ending.size(), ending.size(), ending) == 0)
          << run.err;

      // The results are replaced all together or not at all, and a failed
      // run never got as far as all of them: every file is its old self
      // (or still absent).
      for (int i = 0; i < 4; ++i) {
        const std::string& now = run.results[i];
        EXPECT_EQ(now == old.results[i] ? "old" : now == clean.results[i] ? "new" : "partial",
                  std::string("old"))
            << kResults[i];
      }
      // No temporary file is left, and nothing else appeared or went.
      EXPECT_EQ(run.files, old.files);
    }
  }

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

}  // namespace
}  // namespace dietscan
