#include "dietreport/text_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "dietreport/report_nutrients.h"
#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

using namespace suite;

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

// The first line that begins with `start`, or "".
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return {};
}

TEST(ShownAmount, InTheShownUnitWithTheNutrientsDecimals) {
  const struct {
    double stored;
    int nutrient;
    const char* text;
  } cases[] = {
      {1926.404, WATE, "1926"},     {0, WATE, "0"},           {91.63239, PROT, "91.6"},
      {0, PROT, "0.0"},             {0.3799002, MAGN, "380"}, {3471, ALCO, "3.5"},
      {0, ALCO, "0.0"},             {1.94, THIA, "1.94"},     {0, THIA, "0.00"},
      {123456789, CALO, "1.23e+08"}, {-0.0, PROT, "0.0"},      {99999999, CALO, "99999999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownAmount(c.stored, c.nutrient), c.text) << c.stored << " " << c.nutrient;
  }
}

TEST(Bar, FillsEighthsOfCellsAndALimitWholeShadedCells) {
  const std::string full = "\u2588", shade = "\u2592";
  const auto times = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  const struct {
    double percent;
    Bars bars;
    bool limit;
    std::string bar;
  } cases[] = {
      {0, Bars::kBlocks, false, ""},
      {-20, Bars::kBlocks, false, ""},
      {50, Bars::kBlocks, false, times(full, 5)},
      {86.25, Bars::kBlocks, false, times(full, 8) + "\u258b"},
      {1.25, Bars::kBlocks, false, "\u258f"},
      {400, Bars::kBlocks, false, times(full, 10)},
      {86, Bars::kAscii, false, "#########"},
      {84, Bars::kAscii, false, "########"},
      {45, Bars::kBlocks, true, times(shade, 5)},
      {120, Bars::kBlocks, true, times(shade, 10)},
      {44, Bars::kAscii, true, "===="},
      {0, Bars::kAscii, true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.limit ? LimitBar(c.percent, 100, 10, c.bars) : Bar(c.percent, 100, 10, c.bars),
              c.bar)
        << c.percent;
  }
}

TEST(TextReport, EveryTableWithinSeventyNineColumnsInEitherBars) {
  testing::ResultFiles files(10);
  // Extreme values must not widen a line.
  files.set.daily_average[VITA] = 3.0e38f;
  files.set.day_total[9][SODI] = 1.0e30f;
  files.set.meal_average[2][CALC] = 1.0e30f;
  files.set.daily_average[CALO] = 1.2345678e8f;
  const Report report = BuildReport(files.set, LifeStage{Sex::kMale, 40});
  for (Bars bars : {Bars::kBlocks, Bars::kAscii}) {
    const std::string text = TextReport(report, {bars, true, true});
    const std::vector<std::string> lines = LinesOf(text);
    for (const std::string& line : lines) {
      EXPECT_LE(Columns(line), 79) << line;
      EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    }
    EXPECT_EQ(lines[0], "Diet report for user 123456789: 10 days analysed (days 1 to 10)");
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("Nutrient", 0) == 0;
    });
    ASSERT_NE(header, lines.end());
    for (int j = 0; j < kNutrientCount; ++j) {
      const std::string name(ReportNutrientOf(j).name);
      EXPECT_EQ((header + 1 + j)->rfind(name + " ", 0), 0u) << *(header + 1 + j);
    }
    // Ten days take two blocks of the table by day.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "All nutrients by day (day totals), days 1 to 6"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "All nutrients by day (day totals), days 7 to 10"),
              lines.end());
    if (bars == Bars::kAscii) {
      for (char c : text) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
    }
  }
}

// An upper limit is marked in its DV and drawn apart from a goal, and both
// say when they pass 100%.
TEST(TextReport, LimitsAreMarkedAndDrawnAsLimits) {
  testing::ResultFiles files(2);
  files.set.daily_average[WATE] = 1500;
  files.set.daily_average[SODI] = 3600;  // 156.5% of today's 2300 mg limit
  files.set.daily_average[VITC] = 135;   // 150% of today's 90 mg goal
  files.set.daily_average[CHOL] = 150;   // half the 300 mg limit
  const std::vector<std::string> lines =
      LinesOf(TextReport(BuildReport(files.set), {Bars::kAscii}));
  EXPECT_EQ(LineStarting(lines, "Water "),
            "Water                   1500 g                                   1560     1620");
  EXPECT_EQ(LineStarting(lines, "Sodium "),
            "Sodium                  3600 mg    < 2300   157% ==========!     1620     1680");
  EXPECT_EQ(LineStarting(lines, "Vitamin C "),
            "Vitamin C              135.0 mg        90   150% ##########+   1632.0   1692.0");
  EXPECT_EQ(LineStarting(lines, "Cholesterol "),
            "Cholesterol              150 mg     < 300    50% =====           1704     1764");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "These are label reference amounts, not advice for one person."),
            lines.end());
}

TEST(TextReport, AFractionalDayCountIsSaidAndTheMealChartRoundsEachFigureAsItIs) {
  testing::ResultFiles files(2);
  files.Compute(2.5f);
  const float energy[] = {390.6339f, 336.8294f, 647.62f, 71.53f, 134.0429f, 140.0122f};
  for (int m = 0; m < kMealCount; ++m) files.set.meal_average[m][CALO] = energy[m];
  const std::vector<std::string> lines =
      LinesOf(TextReport(BuildReport(files.set), {Bars::kAscii}));
  EXPECT_EQ(lines[0], "Diet report for user 123456789: 2.5 days analysed (days 1 to 2)");
  EXPECT_EQ(lines[1], "The day count 2.5 is not a whole number: the analysis added up days 1 to 2");
  EXPECT_EQ(lines[2], "and divided by 2.5, so every average is 80% of the average of those days.");
  const auto chart = std::find(lines.begin(), lines.end(),
                               "Food energy by meal (daily averages, 1721 kcal in all)");
  ASSERT_NE(chart, lines.end());
  const std::vector<std::string> rows(chart + 1, chart + 7);
  EXPECT_EQ(rows[0], "BFST      391 kcal  23%  #########");
  long percents = 0, kcal = 0;
  for (const std::string& row : rows) {
    std::istringstream fields(row);
    std::string meal, unit, percent;
    long energy_shown = 0;
    fields >> meal >> energy_shown >> unit >> percent;
    kcal += energy_shown;
    percents += std::stol(percent);
  }
  // 71.53 kcal is 72, not 71 to make the column add up; so 1722 and 101%,
  // and the chart says so.
  EXPECT_EQ(rows[3], "MORSNK     72 kcal   4%  ##");
  EXPECT_EQ(percents, 101);
  EXPECT_EQ(kcal, 1722);
  EXPECT_EQ(*(chart + 7), "Each figure is rounded as it is: the meals' kcal shown add up to 1722 and");
}

// A share beside its range shows the digit its verdict needs: 10.15% of
// food energy from saturated fat is above "under 10%", so not "10%".
TEST(TextReport, AVerdictAgreesWithTheFigureBesideIt) {
  EXPECT_EQ(VerdictFigure(10.15, 0, std::nullopt, 10.0, true), "10.2");
  EXPECT_EQ(VerdictFigure(9.96, 0, std::nullopt, 10.0, true), "9.96");
  EXPECT_EQ(VerdictFigure(11.4, 0, std::nullopt, 10.0, true), "11");
  EXPECT_EQ(VerdictFigure(99.6, 0, 100.0, std::nullopt), "99.6");
  EXPECT_EQ(VerdictFigure(35.3, 0, 20.0, 35.0), "35.3");
  EXPECT_EQ(VerdictFigure(35.0, 0, 20.0, 35.0), "35");
  EXPECT_EQ(VerdictFigure(1.02, 2, 1.02, std::nullopt), "1.02");
  EXPECT_EQ(VerdictFigure(1.016, 2, 1.02, std::nullopt), "1.016");
  EXPECT_EQ(VerdictFigure(1.0149, 2, 1.015, std::nullopt), "1.01");

  testing::ResultFiles files(1);
  files.set.daily_average[CALO] = 2000;
  files.set.daily_average[SATF] = 22.56f;  // 203.04 kcal: 10.15%
  const std::vector<std::string> lines =
      LinesOf(TextReport(BuildReport(files.set), {Bars::kAscii}));
  EXPECT_EQ(LineStarting(lines, "  of it saturated"),
            "  of it saturated      22.6 g      9     203  10.2%  under 10%  above");
}

FoodSources TwoFoods() {
  FoodSources sources;
  sources.foods.push_back({"7", "Bread", {}});
  sources.foods.push_back({"57", "Milk \x82", {}});  // code page 437: e acute
  sources.foods[0].total[CALO] = 300;
  sources.foods[1].total[CALO] = 100;
  sources.foods[1].total[ALCO] = 0;
  return sources;
}

TEST(TextReport, FoodSourcesOfOneNutrientAndTheWarningOfANewerRecord) {
  testing::ResultFiles files(2);
  files.set.daily_average[CALO] = 200;
  Report report = BuildReport(files.set);
  report.sources = TwoFoods();
  report.sources_asked = true;
  report.sources_of = CALO;
  std::vector<std::string> lines = LinesOf(TextReport(report, {}));
  auto at = std::find(lines.begin(), lines.end(),
                      "Food sources of food energy (daily averages over 2 days)");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 2), "Food energy: 200 kcal a day");
  EXPECT_EQ(*(at + 3), "    1. Bread                                    150 kcal   75%");
  EXPECT_EQ(*(at + 4), "    2. Milk \u00e9                                    50 kcal   25%");
  EXPECT_EQ(LineStarting(lines, "The diet record"), "");

  report.sources->newer = "MORVADEX\\12345678.9E2";
  report.sources_of = -1;
  lines = LinesOf(TextReport(report, {}));
  // 1.74 g of alcohol a day by the results, but no food that gave any.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Alcohol: 1.7 g a day; no food gave any."),
            lines.end());
  // Said below the heading for every form, and again beside the sources.
  EXPECT_EQ(lines[2], "The diet record or the food database has changed since the analysis:");
  EXPECT_EQ(lines[3], "MORVADEX\\12345678.9E2 is newer than the results, so the results may not be");
  EXPECT_EQ(LineStarting(lines, "The diet record has"),
            "The diet record has changed since the analysis: MORVADEX\\12345678.9E2 is newer");
}

TEST(TextReport, ADayCountBelowOneSaysNoDayWasRecorded) {
  for (const float count : {0.0f, 0.5f}) {
    testing::ResultFiles files(0);
    files.Compute(count);
    EXPECT_EQ(TextReport(BuildReport(files.set), {}),
              "Diet report for user 123456789: no day recorded\n\n"
              "The diet analysis found no recorded day (its day count is " +
                  CountText(count) + "), so\nthere is nothing to report.\n");
  }
}

}  // namespace
}  // namespace dietreport
