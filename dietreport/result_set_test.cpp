#include "dietreport/result_set.h"

#include <gtest/gtest.h>

#include <functional>

#include "dietreport/results_fixture.h"
#include "runtime/base/failure.h"
#include "runtime/files/commit_record.h"

namespace dietreport {
namespace {

using testing::kRoot;
using testing::ResultFiles;

TEST(IsNumberText, TakesTheFormsTheSuiteWritesAndNothingElse) {
  const struct {
    const char* line;
    bool number;
  } cases[] = {
      {" 12.5", true},
      {"-3.2E-05", true},
      {" .5", true},
      {" 1.1D-07", true},
      {" 0", true},
      {"-.0625", true},
      {" 1E+07", true},
      {"12", true},
      {"+4", true},
      {"5.", true},
      {" 7 ", true},
      {"1e5", true},
      {"", false},
      {"   ", false},
      {".", false},
      {"-", false},
      {"abc", false},
      {"1,5", false},
      {"1 2", false},
      {"12a", false},
      {"1E", false},
      {"1E+", false},
      {"--1", false},
      {"\t1", false},
      {"123-45-6789", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumberText(c.line), c.number) << '"' << c.line << '"';
}

TEST(SplitLines, EndsLinesAtCrlfLfOrCrAndTheFileAtEndOfFileByte) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitLines(" 1\r\n 2\r\n"), (Lines{" 1", " 2"}));
  EXPECT_EQ(SplitLines(" 1\n 2"), (Lines{" 1", " 2"}));
  EXPECT_EQ(SplitLines(" 1\r 2\r"), (Lines{" 1", " 2"}));
  EXPECT_EQ(SplitLines(" 1\r\n\x1a garbage\r\n"), (Lines{" 1"}));
  EXPECT_EQ(SplitLines(" 1\r\n\r\n"), (Lines{" 1", ""}));
  EXPECT_EQ(SplitLines(""), Lines{});
}

TEST(ReadResultFiles, ReadsEveryBlockWhereTheLayoutPutsIt) {
  rt::MemoryFileSystem fs;
  const ResultFiles files(3);
  files.WriteTo(fs);
  const ResultSet set = ReadResultFiles(fs, kRoot, "123456789");
  EXPECT_EQ(set.stem, "MORVADEX\\12345678.9");
  EXPECT_EQ(set.day_count, 3);
  EXPECT_EQ(set.meal_average, files.set.meal_average);
  EXPECT_EQ(set.daily_average, files.set.daily_average);
  EXPECT_EQ(set.day_total, files.set.day_total);
  // Line 6 * 26 - 6: EVESNK's vitamin A, (10 + 20 + 30) / 3 + 500 + 19.
  EXPECT_EQ(set.meal_average[5][suite::VITA], 539);
  // Day 3's alcohol: 6 * (30 + 25) + 100 * (0 + 1 + ... + 5).
  EXPECT_EQ(set.day_total[2][suite::ALCO], 1830);
}

TEST(ReadResultFiles, ReadsFilesAsTheDosProgramLeftThem) {
  // Lower-case names, LF and bare CR line ends, end-of-file bytes, and the
  // DOS number forms: no zero before the point, a D exponent.
  ResultFiles files(1);
  for (auto& meal : files.amount[0]) meal.fill(0);
  files.amount[0][0][suite::WATE] = 0.5f;
  files.amount[0][2][suite::CALO] = 3.2E-05f;
  files.amount[0][5][suite::PROT] = 1.1E-07f;
  files.Compute(1);
  const auto dos = [](std::string text) {
    for (const auto& [from, to] : {std::pair{" .5\r\n", " .5\n"}, {" 3.2E-05\r\n", " 3.2E-05\r"},
                                   {" 1.1E-07\r\n", " 1.1D-07\n"}}) {
      for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::string_view(from).size(), to);
    }
    return text;
  };
  rt::MemoryFileSystem fs;
  const std::string dir = std::string(kRoot) + "/morvadex/";
  fs.AddFile(std::string(kRoot) + "/TEMPSTOR/SSN", "123456789\r\n");
  fs.AddFile(dir + "12345678.9h", dos(files.H()) + "\x1a");
  fs.AddFile(dir + "12345678.9l", dos(files.L()));
  fs.AddFile(dir + "12345678.9m", dos(files.M()));
  fs.AddFile(dir + "12345678.9n", " 1\r\n\x1a\x1a");
  const ResultSet set = ReadResultFiles(fs, kRoot, "123456789");
  EXPECT_EQ(set.meal_average[0][suite::WATE], 0.5f);
  EXPECT_EQ(set.daily_average[suite::CALO], 3.2E-05f);
  EXPECT_EQ(set.meal_average[5][suite::PROT], 1.1E-07f);
  EXPECT_EQ(set.day_total, files.set.day_total);
}

TEST(ReadResultFiles, AFractionalOrZeroDayCountHasTheBlocksOfItsWholeDays) {
  for (const float count : {2.5f, 0.5f, 0.0f}) {
    rt::MemoryFileSystem fs;
    ResultFiles files(static_cast<int>(count));
    files.Compute(count);
    files.WriteTo(fs);
    const ResultSet set = ReadResultFiles(fs, kRoot, "123456789");
    EXPECT_EQ(set.day_count, count);
    EXPECT_EQ(set.day_total.size(), static_cast<size_t>(count));
    EXPECT_EQ(set.daily_average, files.set.daily_average);
  }
}

TEST(ReadResultFiles, AShortUserNumberGivesTheShortStem) {
  rt::MemoryFileSystem fs;
  const ResultFiles files(1);
  fs.AddFile(std::string(kRoot) + "/MORVADEX/12345.H", files.H());
  fs.AddFile(std::string(kRoot) + "/MORVADEX/12345.L", files.L());
  fs.AddFile(std::string(kRoot) + "/MORVADEX/12345.M", files.M());
  fs.AddFile(std::string(kRoot) + "/MORVADEX/12345.N", files.N());
  EXPECT_EQ(ReadResultFiles(fs, kRoot, "12345").daily_average, files.set.daily_average);
}

// The text of one file of two days' results after `change` to the values.
std::string Changed(char letter, const std::function<void(ResultSet&)>& change) {
  ResultFiles files(2);
  change(files.set);
  switch (letter) {
    case 'H': return files.H();
    case 'L': return files.L();
    case 'M': return files.M();
    default: return files.N();
  }
}

TEST(ReadResultFiles, RefusesWhatIsNotOneWholeAnalysisNamingTheFile) {
  using suite::CALO, suite::PROT, suite::FAT, suite::SATF, suite::WATE;
  const std::string stem = std::string(kRoot) + "/MORVADEX/12345678.9";
  const ResultFiles two(2);
  const std::string one_analysis = "; the files are not of one analysis";
  const struct {
    const char* what;
    std::string letters;   // the files changed
    std::string contents;  // what they then hold
    bool remove;           // or they are removed
    std::string message;   // "" for none: the set is taken
  } cases[] = {
      {"missing H", "H", "", true, "cannot open MORVADEX\\12345678.9H: no such file"},
      {"missing N", "N", "", true, "cannot open MORVADEX\\12345678.9N: no such file"},
      {"none of the four", "HLMN", "", true,
       "no diet analysis for user 123456789; run dietscan first"},
      {"above the cap", "M", std::string(kMaxResultFileBytes + 1, ' '), false,
       "cannot read MORVADEX\\12345678.9M: it holds more than 1 MiB; a result file takes a few "
       "KiB"},
      {"short H", "H", testing::NumberLines(std::vector<float>(155, 1)), false,
       "cannot read MORVADEX\\12345678.9H: it holds 155 lines; the meal averages take 156 lines"},
      {"long L", "L", testing::NumberLines(std::vector<float>(27, 1)), false,
       "cannot read MORVADEX\\12345678.9L: it holds 27 lines; the daily averages take 26 lines"},
      {"empty N", "N", "", false,
       "cannot read MORVADEX\\12345678.9N: it holds 0 lines; the day count takes 1 line"},
      {"word in L", "L", " 1\r\n two\r\n" + testing::NumberLines(std::vector<float>(24, 1)), false,
       "cannot read MORVADEX\\12345678.9L: line 2 is not a number: \" two\""},
      {"blank line in M", "M", two.M().insert(0, "\r\n"), false,
       "cannot read MORVADEX\\12345678.9M: line 1 is not a number: \"\""},
      {"control bytes quoted safely", "N", "\x1b[2J\r\n", false,
       "cannot read MORVADEX\\12345678.9N: line 1 is not a number: \"?[2J\""},
      {"out of range", "N", " 1E+39\r\n", false,
       "cannot read MORVADEX\\12345678.9N: line 1 is out of range: \" 1E+39\""},
      {"negative day count", "N", "-1\r\n", false,
       "cannot use MORVADEX\\12345678.9N: the day count is -1, below 0"},
      {"eleven days", "N", " 11\r\n", false,
       "cannot read MORVADEX\\12345678.9N: the day count is 11, more than the 10 days a "
       "diet record holds"},
      {"N says 3, M has 2", "N", " 3\r\n", false,
       "cannot read MORVADEX\\12345678.9M: it holds 52 lines, but the day count 3 in "
       "MORVADEX\\12345678.9N takes 78 lines"},
      {"N says 0, M has 2", "N", " 0\r\n", false,
       "cannot read MORVADEX\\12345678.9M: it holds 52 lines, but the day count 0 in "
       "MORVADEX\\12345678.9N takes 0 lines"},
      {"a negative meal average", "H", Changed('H', [](ResultSet& s) {
         s.meal_average[3][SATF] = -1.6e-05f;
       }), false,
       "cannot use MORVADEX\\12345678.9H: line 100, the saturated fat of MORSNK, is negative "
       "(-.000016 grams); no food gives less than nothing"},
      {"a day beyond any food", "M", Changed('M', [](ResultSet& s) {
         s.day_total[1][CALO] = 2e9f;
       }), false,
       "cannot use MORVADEX\\12345678.9M: line 28, the food energy of day 2, is 2E+09 kcal, more "
       "than any food gives (10^9 in any unit)"},
      {"L from another run", "L", Changed('L', [](ResultSet& s) {
         s.daily_average[CALO] = 3000;
       }), false,
       "cannot use MORVADEX\\12345678.9L: its food energy, 3000 kcal, is neither the sum of the "
       "meal averages in MORVADEX\\12345678.9H nor the day totals in MORVADEX\\12345678.9M over "
       "the day count 2, which both give 1596 kcal" + one_analysis},
      {"H edited", "H", Changed('H', [](ResultSet& s) { s.meal_average[0][PROT] += 1; }), false,
       "cannot use MORVADEX\\12345678.9H: its six meal averages of protein add up to 1603 grams, "
       "but MORVADEX\\12345678.9L gives 1602 grams and the day totals in MORVADEX\\12345678.9M "
       "1602 grams a day over the day count 2" + one_analysis},
      {"M edited", "M", Changed('M', [](ResultSet& s) { s.day_total[1][FAT] += 10; }), false,
       "cannot use MORVADEX\\12345678.9M: its day totals of total fat give 1613 grams a day over "
       "the day count 2, but MORVADEX\\12345678.9L and the meal averages in "
       "MORVADEX\\12345678.9H give 1608 grams" + one_analysis},
      {"none of the three agree", "LM", "", false, ""},  // filled below
      {"within the 7 digits", "L", Changed('L', [](ResultSet& s) {
         s.daily_average[WATE] += 0.004f;
       }), false, ""},
      {"beyond the 7 digits", "L", Changed('L', [](ResultSet& s) {
         s.daily_average[WATE] += 0.1f;
       }), false,
       "cannot use MORVADEX\\12345678.9L: its water, 1590.1 grams, is neither the sum of the meal "
       "averages in MORVADEX\\12345678.9H nor the day totals in MORVADEX\\12345678.9M over the "
       "day count 2, which both give 1590 grams" + one_analysis},
  };
  for (const auto& c : cases) {
    rt::MemoryFileSystem fs;
    two.WriteTo(fs);
    for (const char letter : c.letters) {
      fs.Remove(stem + letter);
      if (!c.remove) fs.AddFile(stem + letter, c.contents);
    }
    if (std::string(c.what) == "none of the three agree") {
      fs.AddFile(stem + "L", Changed('L', [](ResultSet& s) { s.daily_average[CALO] = 3000; }));
      fs.AddFile(stem + "M", Changed('M', [](ResultSet& s) { s.day_total[0][CALO] = 9000; }));
    }
    std::string message;
    try {
      ReadResultFiles(fs, kRoot, "123456789");
    } catch (const rt::Failure& failure) {
      message = failure.what();
    }
    if (std::string(c.what) == "none of the three agree") {
      EXPECT_EQ(message,
                "cannot use MORVADEX\\12345678.9H: its six meal averages of food energy add up "
                "to 1596 kcal, but MORVADEX\\12345678.9L gives 3000 kcal and the day totals in "
                "MORVADEX\\12345678.9M 5313 kcal a day over the day count 2" + one_analysis);
    } else {
      EXPECT_EQ(message, c.message) << c.what;
    }
  }
}

// A reader that may not write, beside a replacement the analysis left part
// way, says so instead of reading a set that may be half old.
TEST(ReadResultFiles, ResultsBeingReplacedAreNotRead) {
  rt::MemoryFileSystem memory;
  const ResultFiles files(2);
  files.WriteTo(memory);
  memory.MakeReadOnly(std::string(kRoot) + "/MORVADEX");
  EXPECT_EQ(ReadResultFiles(memory, kRoot, "123456789").day_count, 2);

  rt::MemoryFileSystem pending;
  files.WriteTo(pending);
  pending.AddFile(std::string(kRoot) + "/MORVADEX/.dietscan.commit",
                  rt::EncodeCommitRecord({{"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"}}));
  pending.AddFile(std::string(kRoot) + "/MORVADEX/.12345678.9H.tmp-7-1", files.H());
  pending.MakeReadOnly(std::string(kRoot) + "/MORVADEX");
  try {
    ReadResultFiles(pending, kRoot, "123456789");
    ADD_FAILURE() << "read";
  } catch (const rt::Failure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "cannot read the results in MORVADEX: they are being replaced, and this run cannot "
              "finish the replacement (MORVADEX: write-protected)");
  }
}

}  // namespace
}  // namespace dietreport
