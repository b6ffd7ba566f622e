#include "dietreport/text_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

// Screen columns of a UTF-8 line.
int Columns(const std::string& line) {
  int columns = 0;
  for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Amount, ShowsAboutFourFiguresAndFitsItsWidth) {
  const struct {
    double value;
    int width;
    const char* text;
  } cases[] = {
      {0, 8, "0"},         {1834.25, 8, "1834.2"},    {12.04, 8, "12.0"},
      {1.254, 8, "1.25"},  {0.3124, 8, "0.312"},      {-3.2e-5, 8, "-0.000"},
      {-12.5, 8, "-12.5"}, {123456.7, 8, "123456.7"}, {1234567.8, 8, "1.23e+06"},
  };
  for (const auto& c : cases) EXPECT_EQ(Amount(c.value, c.width), c.text) << c.value;
}

TEST(Bar, FillsEighthsOfCellsUpToItsLength) {
  const struct {
    double percent;
    Bars bars;
    const char* bar;
  } cases[] = {
      {0, Bars::kBlocks, ""},
      {-20, Bars::kBlocks, ""},
      {50, Bars::kBlocks, "\u2588\u2588\u2588\u2588\u2588"},
      {86.25, Bars::kBlocks, "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u258b"},
      {1.25, Bars::kBlocks, "\u258f"},
      {400, Bars::kBlocks, "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"},
      {86, Bars::kAscii, "#########"},
      {84, Bars::kAscii, "########"},
      {400, Bars::kAscii, "##########"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bar(c.percent, 100, 10, c.bars), c.bar) << c.percent;
}

TEST(TextReport, OneRowPerNutrientInListOrderWithinSeventyNineColumns) {
  testing::ResultFiles files(10);
  // Extreme values must not widen a line.
  files.set.daily_average[suite::VITA] = 3.0e38f;
  files.set.day_total[9][suite::SODI] = -1.0e30f;
  files.set.daily_average[suite::CALO] = 123456789;
  for (Bars bars : {Bars::kBlocks, Bars::kAscii}) {
    const std::string text = TextReport(BuildReport(files.set), bars);
    const std::vector<std::string> lines = LinesOf(text);
    for (const std::string& line : lines) {
      EXPECT_LE(Columns(line), 79) << line;
      EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    }
    EXPECT_EQ(lines[0], "Diet report for user 123456789: 10 days analysed");
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("Nutrient", 0) == 0;
    });
    ASSERT_NE(header, lines.end());
    for (int j = 0; j < kNutrientCount; ++j) {
      const std::string label(suite::kFoodRecordFields[suite::FoodRecordFieldOf(j)].label);
      const std::string& row = *(header + 1 + j);
      EXPECT_EQ(row.rfind(label.substr(0, label.find(" in ")), 0), 0u) << row;
    }
    // The day totals table has a row for each of the ten days.
    EXPECT_EQ(lines.back().substr(0, 3), " 10");
    if (bars == Bars::kAscii) {
      for (char c : text) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
    }
  }
}

TEST(TextReport, ShowsNoPercentageWithoutADailyValueAndAFractionalDayCount) {
  testing::ResultFiles files(2);
  files.set.day_count = 2.5f;
  files.set.daily_average[suite::WATE] = 1500;
  files.set.daily_average[suite::SODI] = 3600;
  const std::vector<std::string> lines = LinesOf(TextReport(BuildReport(files.set), Bars::kAscii));
  EXPECT_EQ(lines[0], "Diet report for user 123456789: 2.5 days analysed");
  EXPECT_EQ(lines[1], "The day count 2.5 is not a whole number: the analysis added up days 1 to 2");
  EXPECT_EQ(lines[2], "and divided by 2.5, so every average is 80% of the average of those days.");
  const auto row = [&](const std::string& name) {
    for (const std::string& line : lines) {
      if (line.rfind(name + " ", 0) == 0) return line;
    }
    return std::string();
  };
  EXPECT_EQ(row("Water"),
            "Water                grams         1500.0                      1560.0   1620.0");
  EXPECT_EQ(row("Sodium"),
            "Sodium               milligrams    3600.0   150% ##########+   1620.0   1680.0");
}

}  // namespace
}  // namespace dietreport

namespace dietreport {
namespace {

TEST(TextReport, ADayCountBelowOneSaysNoDayWasRecorded) {
  for (const float count : {0.0f, 0.5f}) {
    testing::ResultFiles files(0);
    files.Compute(count);
    EXPECT_EQ(TextReport(BuildReport(files.set), Bars::kBlocks),
              "Diet report for user 123456789: no day recorded\n\n"
              "The diet analysis found no recorded day (its day count is " +
                  CountText(count) + "), so\nthere is nothing to report.\n");
  }
}

}  // namespace
}  // namespace dietreport
