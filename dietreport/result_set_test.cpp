#include "dietreport/result_set.h"

#include <gtest/gtest.h>

#include "dietreport/results_fixture.h"
#include "runtime/program/failure.h"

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
  EXPECT_EQ(set.meal_average[5][suite::VITA], 520);  // line 6 * 26 - 6: EVESNK's vitamin A
  EXPECT_EQ(set.day_total[2][suite::ALCO], 55);
}

TEST(ReadResultFiles, ReadsFilesAsTheDosProgramLeftThem) {
  // Lower-case names, LF and bare CR line ends, an end-of-file byte, and the
  // DOS number forms.
  const ResultFiles files(1);
  std::string h = files.H();
  h.replace(0, h.find("\r\n"), " .5");
  std::string l;
  for (int j = 0; j < kNutrientCount; ++j)
    l += j == 1 ? "-3.2E-05\r" : j == 2 ? " 1.1D-07\n" : " 4\n";
  rt::MemoryFileSystem fs;
  const std::string dir = std::string(kRoot) + "/morvadex/";
  fs.AddFile(dir + "12345678.9h", h + "\x1a");
  fs.AddFile(dir + "12345678.9l", l);
  fs.AddFile(dir + "12345678.9m", files.M());
  fs.AddFile(dir + "12345678.9n", " 1\r\n\x1a\x1a");
  const ResultSet set = ReadResultFiles(fs, kRoot, "123456789");
  EXPECT_EQ(set.meal_average[0][suite::WATE], 0.5f);
  EXPECT_EQ(set.daily_average[suite::CALO], -3.2E-05f);
  EXPECT_EQ(set.daily_average[suite::PROT], 1.1E-07f);
  EXPECT_EQ(set.daily_average[suite::ALCO], 4);
  EXPECT_EQ(set.day_total, files.set.day_total);
}

TEST(ReadResultFiles, AFractionalDayCountHasTheBlocksOfItsWholeDays) {
  rt::MemoryFileSystem fs;
  ResultFiles files(2);
  files.set.day_count = 2.5f;
  files.WriteTo(fs);
  const ResultSet set = ReadResultFiles(fs, kRoot, "123456789");
  EXPECT_EQ(set.day_count, 2.5f);
  EXPECT_EQ(set.day_total.size(), 2u);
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

TEST(ReadResultFiles, RefusesWhatIsNotAResultSetNamingTheFile) {
  const std::string stem = std::string(kRoot) + "/MORVADEX/12345678.9";
  const ResultFiles two(2);
  const struct {
    const char* what;
    char letter;           // the file changed ('\0' removes nothing, changes nothing)
    std::string contents;  // "" with remove: the file is missing
    bool remove;
    std::string message;
  } cases[] = {
      {"missing H", 'H', "", true, "cannot open MORVADEX\\12345678.9H: no such file"},
      {"missing N", 'N', "", true, "cannot open MORVADEX\\12345678.9N: no such file"},
      {"short H", 'H', testing::NumberLines(std::vector<float>(155, 1)), false,
       "cannot read MORVADEX\\12345678.9H: it holds 155 lines; the meal averages take 156 lines"},
      {"long L", 'L', testing::NumberLines(std::vector<float>(27, 1)), false,
       "cannot read MORVADEX\\12345678.9L: it holds 27 lines; the daily averages take 26 lines"},
      {"empty N", 'N', "", false,
       "cannot read MORVADEX\\12345678.9N: it holds 0 lines; the day count takes 1 line"},
      {"word in L", 'L', " 1\r\n two\r\n" + testing::NumberLines(std::vector<float>(24, 1)), false,
       "cannot read MORVADEX\\12345678.9L: line 2 is not a number: \" two\""},
      {"blank line in M", 'M', two.M().insert(0, "\r\n"), false,
       "cannot read MORVADEX\\12345678.9M: line 1 is not a number: \"\""},
      {"control bytes quoted safely", 'N', "\x1b[2J\r\n", false,
       "cannot read MORVADEX\\12345678.9N: line 1 is not a number: \"?[2J\""},
      {"out of range", 'N', " 1E+39\r\n", false,
       "cannot read MORVADEX\\12345678.9N: line 1 is out of range: \" 1E+39\""},
      {"no day", 'N', " 0\r\n", false,
       "cannot read MORVADEX\\12345678.9N: the day count is 0: no day was analysed"},
      {"eleven days", 'N', " 11\r\n", false,
       "cannot read MORVADEX\\12345678.9N: the day count is 11, more than the 10 days a "
       "diet record holds"},
      {"N says 3, M has 2", 'N', " 3\r\n", false,
       "cannot read MORVADEX\\12345678.9M: it holds 52 lines, but the day count 3 in "
       "MORVADEX\\12345678.9N takes 78 lines"},
      {"N says 1, M has 2", 'N', " 1\r\n", false,
       "cannot read MORVADEX\\12345678.9M: it holds 52 lines, but the day count 1 in "
       "MORVADEX\\12345678.9N takes 26 lines"},
  };
  for (const auto& c : cases) {
    rt::MemoryFileSystem fs;
    two.WriteTo(fs);
    const std::string path = stem + c.letter;
    fs.Remove(path);
    if (!c.remove) fs.AddFile(path, c.contents);
    try {
      ReadResultFiles(fs, kRoot, "123456789");
      ADD_FAILURE() << c.what << ": read";
    } catch (const rt::Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace dietreport
