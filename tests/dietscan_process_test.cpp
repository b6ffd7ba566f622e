// The diet analysis as real processes on a scratch copy of the sample suite:
// killed by SIGKILL at every change its run makes to the disk, two runs at
// once on one data directory, and files in the diet's place that no run may
// wait on or read without end. After any of them the four result files are
// wholly the old ones or wholly one run's, and no temporary, commit record
// or lock file is left once the next start is over. The report, read after
// a killed run or while runs replace the results, is of one whole set.
//
// Every wait has a deadline; nothing here asserts on time.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/processes.h"
#include "tests/sample_suite.h"

namespace {

using namespace tests;
using namespace processes;
// The sample suite with old results; a second suite may be made beside it.
class Scratch : public SuiteWithOldResults {
 public:
  void AddSuite(const fs::path& dir) const { fs::copy(SAMPLE_SUITE, dir, fs::copy_options::recursive); }
  std::vector<std::string> Machinery() const { return processes::MachineryIn(data()); }
};

// The next start: a user number it refuses at once, after its guard.
void NextStartThatFailsEarly(const Scratch& s) {
  const fs::path ssn = s.suite() / "tempstor" / "ssn";
  const std::string kept = ReadWholeFile(ssn);
  WriteWholeFile(ssn, "0\r\n");
  const Ended next = RunToEnd(DIETSCAN_PATH, {}, s.suite());
  WriteWholeFile(ssn, kept);
  EXPECT_TRUE(Exited(next, 2)) << next.status << " " << next.err;
}

TEST(DietScanKilled, AtEveryChangeOfItsRunTheNextStartLeavesAWholeSet) {
  Scratch s;
  const Ended whole = RunToEnd(CRASH_DRIVER_PATH, {"0"}, s.suite());
  ASSERT_TRUE(Exited(whole, 0)) << whole.err;
  const FileTree fresh = s.Results();
  ASSERT_EQ(fresh.size(), 4u);
  ASSERT_NE(fresh, s.OldResults());
  std::smatch count;
  ASSERT_TRUE(std::regex_search(whole.err, count, std::regex("changes ([0-9]+)"))) << whole.err;
  const long changes = std::stol(count[1]);
  ASSERT_GE(changes, 4 * 4 + 6 + 4 + 2);

  int left_old = 0, left_new = 0;
  for (long k = 1; k <= changes; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k) + " of " + std::to_string(changes));
    s.PutOldResults();
    const Ended killed = RunToEnd(CRASH_DRIVER_PATH, {std::to_string(k)}, s.suite());
    ASSERT_TRUE(killed.status != -1 && WIFSIGNALED(killed.status) &&
                WTERMSIG(killed.status) == SIGKILL)
        << killed.status << " " << killed.err;
    NextStartThatFailsEarly(s);
    const FileTree now = s.Results();
    EXPECT_TRUE(now == s.OldResults() || now == fresh) << ::testing::PrintToString(now);
    left_old += now == s.OldResults();
    left_new += now == fresh;
    EXPECT_EQ(s.Machinery(), std::vector<std::string>{});
  }
  // Killed before its record, a run leaves the old set; after, the new one.
  EXPECT_GT(left_old, 0);
  EXPECT_GT(left_new, 0);
}

struct Report {
  int status = -1;  // the wait status
  std::string out, err;
};

// The report without what it reads from the diet record as it stands at
// the time of the report (whether it is newer than the results, and the
// fibre it gives): these tests change the record between analyses, and
// what they check is that the results shown are one analysis's.
std::string OfTheResults(std::string out) {
  const auto cut = [&out](const std::string& from, const std::string& to) {
    const size_t at = out.find(from);
    if (at == std::string::npos) return;
    const size_t end = out.find(to, at + from.size());
    out.erase(at, end == std::string::npos ? std::string::npos : end - at);
  };
  cut("\n\nThe diet record or the food database has changed", "\n\n");
  cut("\nFibre: ", "\nAlcohol: ");
  cut("\nFibre is computed", "\nAlcohol: ");
  return out;
}

Report RunReport(const fs::path& dir) {
  const fs::path out = dir.parent_path() / "report.out", err = dir.parent_path() / "report.err";
  Report report;
  report.status = Wait(Start(DIETREPORT_PATH, {}, dir, err, 0, out));
  report.out = OfTheResults(ReadWholeFile(out));
  report.err = ReadWholeFile(err);
  return report;
}

// The old results: the analysis of the first three of the sample's four days.
Report PutThreeDayResults(const Scratch& s) {
  const fs::path g = s.data() / "12345678.9G";
  const std::string kept = ReadWholeFile(g);
  WriteWholeFile(g, "3\r\n");
  const Ended three = RunToEnd(DIETSCAN_PATH, {}, s.suite());
  WriteWholeFile(g, kept);
  EXPECT_TRUE(Exited(three, 0)) << three.err;
  return RunReport(s.suite());
}

// A report read after a run of the analysis was killed at any change it
// makes is of the old set or of the new one, whole: the report finishes a
// replacement the run decided before it reads, under the run's own lock.
TEST(DietReportAfterAKilledAnalysis, IsOfTheOldOrTheNewSetWhole) {
  Scratch s;
  const Report old = PutThreeDayResults(s);
  ASSERT_TRUE(Exited({old.status, old.out, old.err}, 0)) << old.err;
  const Ended whole = RunToEnd(CRASH_DRIVER_PATH, {"0"}, s.suite());
  ASSERT_TRUE(Exited(whole, 0)) << whole.err;
  const Report fresh = RunReport(s.suite());
  ASSERT_TRUE(Exited({fresh.status, fresh.out, fresh.err}, 0)) << fresh.err;
  ASSERT_NE(old.out, fresh.out);
  std::smatch count;
  ASSERT_TRUE(std::regex_search(whole.err, count, std::regex("changes ([0-9]+)"))) << whole.err;
  const long changes = std::stol(count[1]);

  int saw_old = 0, saw_new = 0;
  for (long k = 1; k <= changes; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k) + " of " + std::to_string(changes));
    PutThreeDayResults(s);
    RunToEnd(CRASH_DRIVER_PATH, {std::to_string(k)}, s.suite());
    const Report report = RunReport(s.suite());
    EXPECT_TRUE(Exited({report.status, report.out, report.err}, 0)) << report.err;
    EXPECT_TRUE(report.out == old.out || report.out == fresh.out) << report.out;
    saw_old += report.out == old.out;
    saw_new += report.out == fresh.out;
    // The record is finished and the lock given back; the temporaries of a
    // run killed before its record are the next analysis's to sweep.
    for (const std::string& name : s.Machinery()) {
      EXPECT_NE(name.find(".tmp-"), std::string::npos) << name;
    }
  }
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

// Reports made while analyses of three and of four days replace the results
// again and again: each is one whole analysis's report.
TEST(DietReportBesideAnalyses, EachIsOfOneWholeAnalysis) {
  Scratch s;
  const Report three = PutThreeDayResults(s);
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
  const Report four = RunReport(s.suite());
  ASSERT_NE(three.out, four.out);

  int reports = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteWholeFile(s.data() / "12345678.9G", round % 2 ? "3\r\n" : "4\r\n");
    const pid_t analysis = Start(DIETSCAN_PATH, {}, s.suite(), s.top() / "scan.err");
    int status = 0;
    while (waitpid(analysis, &status, WNOHANG) == 0) {
      const Report report = RunReport(s.suite());
      ++reports;
      EXPECT_TRUE(Exited({report.status, report.out, report.err}, 0)) << report.err;
      EXPECT_TRUE(report.out == three.out || report.out == four.out) << report.out;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << ReadWholeFile(s.top() / "scan.err");
  }
  EXPECT_GT(reports, 0);
}

// Two suites whose food data differ, sharing one data directory: every pair
// of runs started together leaves exactly one run's four results.
TEST(DietScanTwoAtOnce, NeverLeaveAMixedSet) {
  Scratch s;
  const fs::path other = s.top() / "other";
  s.AddSuite(other);
  fs::remove_all(other / "MORVADEX");
  fs::create_directory_symlink(s.data(), other / "MORVADEX");
  // Other food data: every 5 in a record's numbers becomes a 6.
  for (const auto& entry : fs::recursive_directory_iterator(other / "aNEW#")) {
    if (!entry.is_regular_file()) continue;
    std::string record = ReadWholeFile(entry.path());
    for (size_t i = 61; i < record.size(); ++i) {
      if (record[i] == '5') record[i] = '6';
    }
    WriteWholeFile(entry.path(), record);
  }

  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
  const FileTree first = s.Results();
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, other), 0));
  const FileTree second = s.Results();
  ASSERT_NE(first, second);

  for (int pair = 0; pair < 40; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    s.PutOldResults();
    const pid_t a = Start(DIETSCAN_PATH, {}, s.suite(), s.top() / "a.stderr");
    const pid_t b = Start(DIETSCAN_PATH, {}, other, s.top() / "b.stderr");
    const int status_a = Wait(a);
    const int status_b = Wait(b);
    EXPECT_TRUE(status_a != -1 && WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0)
        << ReadWholeFile(s.top() / "a.stderr");
    EXPECT_TRUE(status_b != -1 && WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0)
        << ReadWholeFile(s.top() / "b.stderr");
    const FileTree now = s.Results();
    EXPECT_TRUE(now == first || now == second) << ::testing::PrintToString(now);
    EXPECT_EQ(s.Machinery(), std::vector<std::string>{});
  }
}

// What stands in a diet file's or a food record's place, and a file size
// limit: each run ends at once with its report, and the results stay old.
TEST(DietScanHostileFiles, EndWithAReportAndTheOldResults) {
  struct Case {
    const char* name;
    std::function<void(const Scratch&)> prepare;
    rlim_t limit;
    const char* report;
  } cases[] = {
      {"a pipe for a day file",
       [](const Scratch& s) {
         fs::remove(s.data() / "12345678.9E2");
         ASSERT_EQ(mkfifo((s.data() / "12345678.9E2").c_str(), 0644), 0);
       },
       0, "dietscan: cannot open MORVADEX\\12345678.9E2: not a file (a pipe or a device)\n"},
      {"/dev/zero for the day count",
       [](const Scratch& s) {
         fs::remove(s.data() / "12345678.9G");
         fs::create_symlink("/dev/zero", s.data() / "12345678.9G");
       },
       0, "dietscan: cannot open MORVADEX\\12345678.9G: not a file (a pipe or a device)\n"},
      {"a day file beyond the cap",
       [](const Scratch& s) {
         fs::resize_file(s.data() / "12345678.9E1", 16 * 1024 * 1024 + 1);
       },
       0, "dietscan: cannot open MORVADEX\\12345678.9E1: file too large\n"},
      {"a file size limit below the first result", [](const Scratch&) {}, 512,
       "dietscan: cannot write MORVADEX\\12345678.9H: file too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    c.prepare(s);
    const Ended ended = RunToEnd(DIETSCAN_PATH, {}, s.suite(), c.limit);
    EXPECT_TRUE(Exited(ended, 1)) << ended.status;
    EXPECT_EQ(ended.err, c.report);
    EXPECT_EQ(s.Results(), s.OldResults());
    EXPECT_EQ(s.Machinery(), std::vector<std::string>{});
  }
}

}  // namespace
