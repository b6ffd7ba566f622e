#include "dietscan/dietscan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "dietscan/test_fixtures.h"
#include "runtime/display/screen.h"
#include "runtime/files/filesystem.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/screen_text.h"
#include "runtime/testing/test_runtime.h"

namespace dietscan {
namespace {

using rt::testing::TestRuntime;
using suite::CALO;
using suite::WATE;

// ---------------------------------------------------------------- fixtures

using testing::Entry;
using testing::PadLeft;
using testing::PadRight;
using testing::Placed;
using testing::Record;

struct Day {
  std::array<std::string, 6> counts;  // as written in the F file
  std::vector<std::string> entries;   // the E file's fields, one a line
};

// A suite in a temporary directory, and one run of the program on it.
class Suite {
 public:
  Suite() : t_(std::make_unique<TestRuntime>()) { Settings("N", "123456789"); }
  explicit Suite(rt::FileSystem& fs) : t_(std::make_unique<TestRuntime>("", fs)) {
    Settings("N", "123456789");
  }

  // A suite's directory: its data directory, the colour flag and the user
  // number.
  void Settings(const std::string& xcolor, const std::string& ssn) {
    t_->MakeDir("MORVADEX");
    t_->WriteFile("xcolor", xcolor + "\r\n");
    t_->WriteFile("tempstor/ssn", ssn + "\r\n");
  }
  // host_stem: the stem as a host path ("MORVADEX/12345678.9").
  void Diet(const std::string& day_count, const std::vector<Day>& days,
            const std::string& host_stem = "MORVADEX/12345678.9") {
    t_->WriteFile(host_stem + "G", day_count + "\r\n");
    for (size_t d = 0; d < days.size(); ++d) {
      const std::string n = std::to_string(d + 1);
      std::string counts;
      for (const std::string& c : days[d].counts) counts += (counts.empty() ? "" : ",") + c;
      t_->WriteFile(host_stem + "F" + n, counts + "\r\n");
      std::string entries;
      for (const std::string& e : days[d].entries) entries += e + "\r\n";
      t_->WriteFile(host_stem + "E" + n, entries);
    }
  }
  // A food of the database at host path aNEW#/<block>/<code>.
  void Food(const std::string& block, const std::string& code, const std::string& record) {
    t_->WriteFile("aNEW#/" + block + "/" + code, record + "\r\n");
  }

  int Run() {
    return t_->Run([](rt::Runtime& runtime) { DietScan(runtime).Run(); });
  }

  TestRuntime& t() { return *t_; }
  std::vector<std::string> Lines(const std::string& relative) const {
    std::vector<std::string> lines;
    const std::string text = t_->ReadFile(relative);
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at) + "<no CRLF>");
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // The frames of the screen log, each as its rows.
  std::vector<std::vector<std::string>> Frames() const {
    std::vector<std::vector<std::string>> frames(1);
    const std::string log = t_->log();
    size_t at = 0;
    while (at < log.size()) {
      const size_t end = log.find('\n', at);
      const std::string line = log.substr(at, end - at);
      at = end + 1;
      if (line == "\f") {
        frames.emplace_back();
      } else {
        frames.back().push_back(line);
      }
    }
    frames.pop_back();
    return frames;
  }

 private:
  std::unique_ptr<TestRuntime> t_;
};

// Columns `from` to `to` (from 1) of row `row` (from 1) of a frame.
std::string Cols(const std::vector<std::string>& frame, int row, int from, int to) {
  if (row > static_cast<int>(frame.size())) return "";
  const std::string line = PadRight(frame[row - 1], 80);
  return line.substr(from - 1, to - from + 1);
}

// -------------------------------------------------------------- whole runs

TEST(DietScanRun, TypicalRunOfTwoDays) {
  Suite s;
  // Food 57: ratio 25.2 (new number 226), a serving of 8 grams.
  s.Food("100", "57", Record("CORN FLAKES", "226", {{0, "8"}, {1, "2"}, {2, "100"}}));
  s.Food("50", "7", Record("MILK", "1", {{0, "244"}, {2, "150"}}));
  s.Diet("2", {{{"1", "1", "0", "0", "0", "0"},
                {Entry("CORN FLAKES", "57", "1", "a cup"), Entry("MILK", "7", "1", "a cup")}},
               {{"0", "0", "0", "0", "0", "0"}, {}}});
  ASSERT_EQ(s.Run(), 0) << s.t().err();

  // Breakfast: 1.125 servings of 100 kcal and 2 g of water; lunch, ratio
  // 0: one serving of 150 kcal. Averaged over 2 days.
  const auto h = s.Lines("MORVADEX/12345678.9H");
  ASSERT_EQ(h.size(), 156u);
  EXPECT_EQ(h[CALO], " 56.25");
  EXPECT_EQ(h[WATE], " 1.125");
  EXPECT_EQ(h[26 + CALO], " 75");
  const auto l = s.Lines("MORVADEX/12345678.9L");
  ASSERT_EQ(l.size(), 26u);
  EXPECT_EQ(l[CALO], " 131.25");
  const auto m = s.Lines("MORVADEX/12345678.9M");
  ASSERT_EQ(m.size(), 52u);
  EXPECT_EQ(m[CALO], " 262.5");
  EXPECT_EQ(m[26 + CALO], " 0");
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9N"), std::vector<std::string>{" 2"});

  // The first entry is listed on row 2 under the headings, then its food
  // screen is drawn; the run ends on the completion message.
  const auto frames = s.Frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0][0], Placed({{1, "DAY"}, {5, "MEAL"}, {11, "NO."},
                                   {16, "FOOD DESCRIPTION"}, {50, "AMT"}, {55, "MEASURE"}}));
  EXPECT_EQ(frames[0][1],
            Placed({{2, " 1"}, {5, "BFST"}, {11, " 1"}, {16, "CORN FLAKES"}, {50, "1"}, {55, "a cup"}}));
  EXPECT_EQ(frames[0].size(), 2u);
  // The food screen scrolled by 11 rows; the lunch entry is printed over it
  // on row 3.
  EXPECT_EQ(frames[1][0], "Total fat in grams:");
  // ("Crude fiber in grams:" shows between the printed items.)
  EXPECT_EQ(Cols(frames[1], 3, 1, 22), "C 1dLUNCHe 1in MILKs: ");
  EXPECT_EQ(frames.back(), std::vector<std::string>{std::string(kCompleted)});
}

// ----------------------------------------------------------- start-up

TEST(DietScanStart, UserNumberTexts) {
  struct Case {
    std::string ssn;
    bool passes;
    std::string stem, host_stem;
  };
  const std::vector<Case> cases = {
      {"000000000", false, "", ""},
      {"", false, "", ""},
      {"A12345678", false, "", ""},
      {"1000000000", false, "", ""},
      {"999999999.5", false, "", ""},
      {"0.5", false, "", ""},
      // Texts whose value is possible but whose stem would lead out of
      // MORVADEX, or name no file there, are impossible numbers too.
      {"1\\..\\..\\Z", false, "", ""},
      {"1/../../Z", false, "", ""},
      {"1\\2", false, "", ""},
      {"1:2", false, "", ""},
      {"12345678:", false, "", ""},
      {"12345678/", false, "", ""},
      {std::string("1\0", 2) + "2", false, "", ""},
      // Only the characters of the stem count.
      {"123456789\\..\\Z", true, "MORVADEX\\12345678.9", "MORVADEX/12345678.9"},
      {"000000001", true, "MORVADEX\\00000000.1", "MORVADEX/00000000.1"},
      {"999999999", true, "MORVADEX\\99999999.9", "MORVADEX/99999999.9"},
      {"1.5", true, "MORVADEX\\1.5.", "MORVADEX/1.5."},
      {"123-45-6789", true, "MORVADEX\\123-45-6.7", "MORVADEX/123-45-6.7"},
      {"12345678", true, "MORVADEX\\12345678.", "MORVADEX/12345678."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ssn '" + c.ssn + "'");
    Suite s;
    s.Settings("N", c.ssn);
    if (c.passes) s.Diet("0", {}, c.host_stem);
    const int status = s.Run();
    if (c.passes) {
      EXPECT_EQ(status, 0) << s.t().err();
      EXPECT_TRUE(s.t().Exists(c.host_stem + "N"));
    } else {
      // No diet file exists: a status of 2, not a failing open, shows that
      // none was looked for.
      EXPECT_EQ(status, 2);
      EXPECT_EQ(rt::testing::ScreenText(s.t().screen()), std::string(kImpossibleNumber) + "\n");
      EXPECT_EQ(s.t().err().rfind("test: cannot use tempstor\\ssn: the user number ", 0), 0u)
          << s.t().err();
      // Nothing written but the data directory's lock, which every start takes.
      EXPECT_EQ(s.t().ListAll(), (std::vector<std::string>{"MORVADEX/.dietscan.lock",
                                                            "tempstor/ssn", "xcolor"}));
    }
  }
}

TEST(DietScanStart, OnlyAnUpperCaseYSetsWhiteOnBlue) {
  const std::vector<std::pair<std::string, std::uint8_t>> cases = {
      {"Y", 0x17}, {"y", 0x07}, {"YES", 0x07}, {"", 0x07}, {"Y ", 0x07}};
  for (const auto& [flag, attr] : cases) {
    SCOPED_TRACE("xcolor '" + flag + "'");
    Suite s;
    s.Settings(flag, "123456789");
    s.Diet("0", {});
    ASSERT_EQ(s.Run(), 0) << s.t().err();
    EXPECT_EQ(s.t().screen().At(1, 1).attr, attr);
    EXPECT_EQ(s.t().screen().At(25, 80).attr, attr);
  }
}

// ------------------------------------------------------ diet record files

TEST(DietScanRecords, EmptyAndNegativeDayCounts) {
  for (const std::string count : {"0", "-1", "0.5"}) {
    SCOPED_TRACE("day count " + count);
    Suite s;
    s.Diet(count, {});
    ASSERT_EQ(s.Run(), 0) << s.t().err();
    EXPECT_EQ(s.Lines("MORVADEX/12345678.9H"), std::vector<std::string>(156, " 0"));
    EXPECT_EQ(s.Lines("MORVADEX/12345678.9L"), std::vector<std::string>(26, " 0"));
    EXPECT_EQ(s.t().ReadFile("MORVADEX/12345678.9M"), "");
    const std::string shown = count == "0.5" ? " .5" : count == "0" ? " 0" : "-1";
    EXPECT_EQ(s.Lines("MORVADEX/12345678.9N"), std::vector<std::string>{shown});
    // The listing cleared the screen and printed nothing.
    for (const auto& frame : s.Frames()) EXPECT_EQ(frame[0].find("DAY"), std::string::npos);
  }
}

TEST(DietScanRecords, CountsBeyondTheTablesAreRefusedBeforeAnyEntryIsRead) {
  struct Case {
    std::string day_count;
    std::array<std::string, 6> counts;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"11", {"0", "0", "0", "0", "0", "0"},
       "The diet record holds 11 days, more than 10.  The program is aborted."},
      {"1", {"1", "16", "0", "0", "0", "0"},
       "Day 1 holds 16 entries at LUNCH, more than 15.  The program is aborted."},
      // The largest single and counts infinite as a single.
      {"3.4E38", {"0", "0", "0", "0", "0", "0"},
       "The diet record holds 3.4E+38 days, more than 10.  The program is aborted."},
      {"1E39", {"0", "0", "0", "0", "0", "0"},
       "The diet record holds more than 10 days.  The program is aborted."},
      {"1", {"0", "0", "0", "0", "0", "1E39"},
       "Day 1 holds more than 15 entries at EVESNK.  The program is aborted."},
      {"1", {"1E400", "0", "0", "0", "0", "0"},
       "Day 1 holds more than 15 entries at BFST.  The program is aborted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Suite s;
    // Old results that a refused run must leave alone; no entry file at all,
    // so reading one would fail with status 1.
    s.t().WriteFile("MORVADEX/12345678.9H", "old\r\n");
    s.t().WriteFile("MORVADEX/12345678.9G", c.day_count + "\r\n");
    std::string counts;
    for (const std::string& n : c.counts) counts += n + ",";
    s.t().WriteFile("MORVADEX/12345678.9F1", counts + "\r\n");
    EXPECT_EQ(s.Run(), 2);
    EXPECT_EQ(rt::testing::ScreenText(s.t().screen()), c.message + "\n");
    EXPECT_EQ(s.t().err(), "test: " + c.message + "\n");
    EXPECT_EQ(s.t().ReadFile("MORVADEX/12345678.9H"), "old\r\n");
    EXPECT_FALSE(s.t().Exists("MORVADEX/12345678.9L"));
  }
}

TEST(DietScanRecords, DayTenReadsItsOwnFiles) {
  Suite s;
  s.Food("50", "1", Record("ONE", "1", {{2, "1"}}));
  s.Food("50", "10", Record("TEN", "1", {{2, "10"}}));
  std::vector<Day> days(10, Day{{"1", "0", "0", "0", "0", "0"}, {Entry("ONE", "1", "1", "")}});
  days[9] = Day{{"0", "2", "0", "0", "0", "0"},
                {Entry("TEN", "10", "1", ""), Entry("TEN", "10", "1", "")}};
  s.Diet("10", days);
  ASSERT_EQ(s.Run(), 0) << s.t().err();
  const auto m = s.Lines("MORVADEX/12345678.9M");
  ASSERT_EQ(m.size(), 260u);
  EXPECT_EQ(m[9 * 26 + CALO], " 20");
  EXPECT_EQ(m[8 * 26 + CALO], " 1");
  // Day 10 had no breakfast: 9 of 10 days did.
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9H")[CALO], " .9");
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9H")[26 + CALO], " 2");
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9N"), std::vector<std::string>{" 10"});
  // Day 10 shows its number in columns 3 and 4.
  const auto frames = s.Frames();
  const auto day10 = std::find_if(frames.begin(), frames.end(), [](const auto& f) {
    return !f.empty() && f[0].rfind("DAY", 0) == 0 && Cols(f, 2, 2, 4) == " 10";
  });
  EXPECT_NE(day10, frames.end());
}

// ------------------------------------------------------------ the listing

TEST(DietScanListing, EntriesPastTheTwentyFourthShareTheBottomRow) {
  Suite s;
  s.Food("50", "1", Record("X", "1", {}));
  std::vector<std::string> entries;
  for (int i = 1; i <= 26; ++i) entries.push_back(Entry("FOOD " + std::to_string(i), "1", "1", "a cup"));
  s.Diet("1", {{{"15", "11", "0", "0", "0", "0"}, entries}});
  ASSERT_EQ(s.Run(), 0) << s.t().err();
  const auto frames = s.Frames();
  // Entry 23 is on row 24; from entry 24 on every item is printed on row
  // 25, and each print scrolls the screen up one row.
  EXPECT_EQ(Cols(frames[23 - 1], 24, 16, 22), "FOOD 23");
  for (int k : {24, 25, 26}) {
    SCOPED_TRACE(k);
    const auto& frame = frames[k - 1];
    EXPECT_EQ(Cols(frame, 19, 2, 3), " 1");
    EXPECT_EQ(Cols(frame, 20, 5, 9), "LUNCH");
    EXPECT_EQ(Cols(frame, 21, 11, 13), PadRight(" " + std::to_string(k - 15), 3));
    EXPECT_EQ(Cols(frame, 22, 16, 22), "FOOD " + std::to_string(k));
    EXPECT_EQ(Cols(frame, 23, 50, 50), "1");
    EXPECT_EQ(Cols(frame, 24, 55, 59), "a cup");
  }
}

// ---------------------------------------------------------- food records

TEST(DietScanFood, PathsOfCodesAndTheScreenOfARecord) {
  Suite s;
  s.Food("50", "7", Record("SEVEN", "1", {{2, "7"}, {4, "4.5"}, {27, "7"}}));
  s.Food("50", "050", Record("FIFTY", "1", {{2, "50"}}));
  s.Food("100", "51", Record("FIFTY-ONE", "1", {{2, "51"}}));
  s.Food("100", "701", Record("SEVEN-O-ONE", "1", {{2, "701"}}));
  // A record of 60 columns: the numbers, and labels with empty values.
  s.Food("700", "700", PadRight("SHORT", 35) + " " + PadRight("1 each", 12) + "    12   583");
  s.Diet("1", {{{"5", "0", "0", "0", "0", "0"},
                {Entry("", "  7", "1", ""), Entry("", "050", "1", ""), Entry("", "51", "1", ""),
                 Entry("", "701", "1", ""), Entry("", "700", "1", "a standard serving")}}});
  ASSERT_EQ(s.Run(), 0) << s.t().err();
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9H")[CALO], " 809");  // 7 + 50 + 51 + 701 + 0

  // A full record takes three rows and its 32 labelled lines follow: 35
  // lines, so the screen has scrolled by 11 and the last label is on row 24.
  const auto frames = s.Frames();
  const auto& first_food = frames[1];
  ASSERT_EQ(first_food.size(), 24u);
  EXPECT_EQ(first_food[0], "Total fat in grams:    4.5");
  EXPECT_EQ(first_food[1], "Carbohydrate in grams:");
  EXPECT_EQ(first_food[3], "Calcium in milligrams:");
  EXPECT_EQ(first_food[23], "Alcohol in milligrams:      7");
  // The record of 60 columns takes one row (scrolled by 9): the labels from
  // the weight on show no value.
  const auto& last_food = frames[frames.size() - 2];
  ASSERT_EQ(last_food.size(), 24u);
  EXPECT_EQ(last_food[0], "Total fat in grams:");
  EXPECT_EQ(last_food[23], "Alcohol in milligrams:");
}

TEST(DietScanFood, AMissingFoodFileEndsTheRunAndKeepsOldResults) {
  Suite s;
  s.Food("50", "1", Record("ONE", "1", {}));
  for (const char* letter : {"H", "L", "M", "N"}) {
    s.t().WriteFile(std::string("MORVADEX/12345678.9") + letter, std::string("old ") + letter);
  }
  s.Diet("1", {{{"2", "0", "0", "0", "0", "0"},
                {Entry("", "1", "1", ""), Entry("", "58", "1", "")}}});
  EXPECT_EQ(s.Run(), 1);
  EXPECT_NE(s.t().err().find("aNEW#\\100\\58"), std::string::npos) << s.t().err();
  for (const char* letter : {"H", "L", "M", "N"}) {
    EXPECT_EQ(s.t().ReadFile(std::string("MORVADEX/12345678.9") + letter),
              std::string("old ") + letter);
  }
}

// -------------------------------------------------------------- averages

TEST(DietScanAverages, TwoDaysOfFoodEnergy) {
  Suite s;
  s.Food("50", "1", Record("A", "1", {{2, "100"}}));
  s.Food("50", "2", Record("B", "1", {{2, "50"}}));
  s.Diet("2", {{{"1", "0", "0", "0", "0", "0"}, {Entry("", "1", "1", "")}},
               {{"1", "0", "0", "0", "0", "0"}, {Entry("", "2", "1", "")}}});
  ASSERT_EQ(s.Run(), 0) << s.t().err();
  std::vector<std::string> h(156, " 0"), l(26, " 0"), m(52, " 0");
  h[CALO] = " 75";
  l[CALO] = " 75";
  m[CALO] = " 100";
  m[26 + CALO] = " 50";
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9H"), h);
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9L"), l);
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9M"), m);
  EXPECT_EQ(s.Lines("MORVADEX/12345678.9N"), std::vector<std::string>{" 2"});
}

// ---------------------------------------------------------- result files

TEST(DietScanResults, AFailureWhileWritingLeavesOldResultsWhole) {
  const std::vector<std::string> paths = {"MORVADEX/12345678.9H", "MORVADEX/12345678.9L",
                                          "MORVADEX/12345678.9M", "MORVADEX/12345678.9N"};
  const auto prepare = [&](Suite& s) {
    s.Food("50", "1", Record("A", "1", {{2, "100"}}));
    s.Diet("1", {{{"1", "0", "0", "0", "0", "0"}, {Entry("", "1", "1", "")}}});
    for (const std::string& path : paths) s.t().WriteFile(path, "old\r\n");
  };
  std::vector<std::string> fresh;
  {
    Suite s;
    prepare(s);
    ASSERT_EQ(s.Run(), 0) << s.t().err();
    for (const std::string& path : paths) fresh.push_back(s.t().ReadFile(path));
  }
  // Fail each disk-changing operation in turn until a run gets through.
  // Every file is then either its old or its new self, the new ones are a
  // leading part of H, L, M, N (the renames of the commit), and no
  // temporary file is left.
  int untouched_runs = 0;
  for (long fail_at = 1; fail_at < 1000; ++fail_at) {
    SCOPED_TRACE("failing operation " + std::to_string(fail_at));
    rt::RealFileSystem real;
    rt::FaultyFileSystem faulty(real, fail_at, ENOSPC);
    Suite s(faulty);
    prepare(s);
    const std::vector<std::string> before = s.t().ListAll();
    const int status = s.Run();
    if (!faulty.failed()) {
      EXPECT_EQ(status, 0);
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(s.t().err().find("disk full"), std::string::npos) << s.t().err();
    // Temporaries of unfinished outputs are the Files' to remove when the
    // run is over; every other file is as before.
    std::vector<std::string> now = s.t().ListAll();
    std::erase_if(now, [](const std::string& p) { return p.find("/.") != std::string::npos; });
    EXPECT_EQ(now, before);
    bool still_new = true;
    int renewed = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string now = s.t().ReadFile(paths[i]);
      EXPECT_TRUE(now == "old\r\n" || now == fresh[i]) << paths[i];
      if (now == fresh[i]) {
        EXPECT_TRUE(still_new) << paths[i] << " renewed after an older one";
        ++renewed;
      } else {
        still_new = false;
      }
    }
    if (renewed == 0) ++untouched_runs;
  }
  EXPECT_GE(untouched_runs, 4);  // a failure in any of the four files' writing
}

}  // namespace
}  // namespace dietscan
