#include "dietreport/data_report.h"

#include <gtest/gtest.h>

#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

std::vector<std::string> Rows(const std::string& csv) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(csv.substr(start, end - start));
  }
  EXPECT_EQ(start, csv.size()) << "every row ends in CRLF";
  return rows;
}

TEST(CsvReport, AHeaderAndOneRowPerNutrientWithDaysThenMeals) {
  testing::ResultFiles files(2);
  files.set.daily_average[suite::MAGN] = 0.3f;
  files.set.daily_average[suite::CALO] = -3.2e-05f;
  const std::vector<std::string> rows = Rows(CsvReport(BuildReport(files.set)));
  ASSERT_EQ(rows.size(), 27u);
  EXPECT_EQ(rows[0],
            "code,name,unit,daily average,percent of daily value,day 1,day 2,BFST average,"
            "LUNCH average,SUPPER average,MORSNK average,AFTSNK average,EVESNK average");
  EXPECT_EQ(rows[1 + suite::WATE], "WATE,Water,grams,1590,,1560,1620,15,115,215,315,415,515");
  EXPECT_EQ(rows[1 + suite::CALO],
            "CALO,Food energy,kcal,-3.2e-05,0,1566,1626,16,116,216,316,416,516");
  EXPECT_EQ(rows[1 + suite::MAGN], "MAGN,Magnesium,grams,0.3,75,1602,1662,22,122,222,322,422,522");
}

TEST(JsonReport, EscapesTheUserNumberAndLeavesNoControlByte) {
  testing::ResultFiles files(1);
  Report report = BuildReport(files.set);
  report.user = "12\"3\\4\x01\x81";
  const std::string json = JsonReport(report);
  EXPECT_NE(json.find("\"user\": \"12\\\"3\\\\4\u263a\u00fc\""), std::string::npos) << json;
  for (char c : json) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  EXPECT_NE(json.find("{\"code\": \"WATE\", \"name\": \"Water\", \"unit\": \"grams\", "
                      "\"daily_average\": 1560, \"daily_value\": null, "
                      "\"percent_of_daily_value\": null, \"lowest_day_total\": 1560, "
                      "\"highest_day_total\": 1560, \"day_totals\": [1560], \"meal_averages\": "
                      "{\"BFST\": 10, \"LUNCH\": 110, \"SUPPER\": 210, \"MORSNK\": 310, "
                      "\"AFTSNK\": 410, \"EVESNK\": 510}},"),
            std::string::npos)
      << json;
}

}  // namespace
}  // namespace dietreport
