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

TEST(CsvReport, TheColumnsOfTheTextTableThenDaysAndMeals) {
  testing::ResultFiles files(2);
  files.set.daily_average[suite::MAGN] = 0.3f;
  files.set.daily_average[suite::SODI] = 1200;
  files.set.daily_average[suite::CALO] = 3.2e-05f;
  std::vector<std::string> rows = Rows(CsvReport(BuildReport(files.set)));
  ASSERT_EQ(rows.size(), 27u);
  EXPECT_EQ(rows[0],
            "code,name,unit,daily average,daily value,daily value kind,percent of daily value,"
            "lowest day total,highest day total,reference intake kind,reference intake,"
            "percent of reference intake,upper level kind,upper level,percent of upper level,"
            "day 1,day 2,BFST average,LUNCH average,SUPPER average,MORSNK average,AFTSNK average,"
            "EVESNK average,newer file");
  EXPECT_EQ(rows[1 + suite::WATE],
            "WATE,Water,grams,1590,,,,1560,1620,,,,,,,1560,1620,15,115,215,315,415,515,");
  EXPECT_EQ(rows[1 + suite::CALO],
            // No Daily Value of food energy: 2,000 kcal is no goal.
            "CALO,Food energy,kcal,3.2e-05,,,,1566,1626,,,,,,,1566,1626,16,116,216,316,416,516,");
  EXPECT_EQ(rows[1 + suite::MAGN],
            "MAGN,Magnesium,grams,0.3,0.42,goal,71.4,1602,1662,,,,,,,1602,1662,22,122,222,322,422,"
            "522,");
  EXPECT_EQ(rows[1 + suite::SODI],
            "SODI,Sodium,milligrams,1200,2300,limit,52.2,1620,1680,,,,,,,1620,1680,25,125,225,325,"
            "425,525,");

  // With a life-stage group: the reference intake and its upper level.
  rows = Rows(CsvReport(BuildReport(files.set, LifeStage{Sex::kFemale, 40})));
  EXPECT_EQ(rows[1 + suite::MAGN],
            "MAGN,Magnesium,grams,0.3,0.42,goal,71.4,1602,1662,RDA,0.32,93.8,,,,1602,1662,22,122,222,"
            "322,422,522,");
  EXPECT_EQ(rows[1 + suite::SODI],
            "SODI,Sodium,milligrams,1200,2300,limit,52.2,1620,1680,AI,1500,80,CDRR,2300,52.2,1620,"
            "1680,25,125,225,325,425,525,");
  // The old label set on request.
  Profile old;
  old.edition = DvEdition::k1995;
  rows = Rows(CsvReport(BuildReport(files.set, old)));
  EXPECT_EQ(rows[1 + suite::SODI],
            "SODI,Sodium,milligrams,1200,2400,limit,50,1620,1680,,,,,,,1620,1680,25,125,225,325,"
            "425,525,");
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
                      "\"daily_value_kind\": null, "
                      "\"percent_of_daily_value\": null, \"lowest_day_total\": 1560, "
                      "\"highest_day_total\": 1560, \"day_totals\": [1560], \"meal_averages\": "
                      "{\"BFST\": 10, \"LUNCH\": 110, \"SUPPER\": 210, \"MORSNK\": 310, "
                      "\"AFTSNK\": 410, \"EVESNK\": 510}, \"reference_intake\": null},"),
            std::string::npos)
      << json;
}

TEST(JsonReport, HoldsTheReferenceIntakesMealSharesAndEnergyBySource) {
  testing::ResultFiles files(1);
  files.set.daily_average[suite::PROT] = 91.63239f;
  const std::string json = JsonReport(BuildReport(files.set, LifeStage{Sex::kMale, 75}));
  for (const char* part : {
           "\"days\": [1],",
           "\"life_stage\": {\"sex\": \"male\", \"age\": 75, \"group\": \"males over 70 years\"},",
           "{\"code\": \"FAT\", \"name\": \"Total fat\", \"unit\": \"grams\", \"daily_average\": "
           "1578, \"daily_value\": 78, \"daily_value_kind\": \"reference\",",
           // 1596 mg of iron: 19950% of 8 mg, 3546.7% of the 45 mg UL
           "\"reference_intake\": {\"kind\": \"RDA\", \"amount\": 8, \"percent\": 19950, "
           "\"upper_kind\": \"UL\", \"upper_amount\": 45, \"upper_percent\": 3546.7}",
           // 11 + 111 + ... + 511 = 1566 kcal in all
           "{\"meal\": \"BFST\", \"food_energy\": 11, \"unit\": \"kcal\", "
           "\"percent_of_food_energy\": 0.7}",
           // 91.63239 g of protein as the file holds it, 4 kcal a gram: 366.5
           // kcal, 23.4% of 1566
           "{\"source\": \"Protein\", \"code\": \"PROT\", \"grams\": 91.63239, \"kcal_per_gram\": 4, "
           "\"kcal\": 366.5, \"percent_of_food_energy\": 23.4, \"acceptable_range\": [10, 35]}",
           "\"daily_average\": 91.63239,",
           // 1710 mg of alcohol, 7 kcal a gram: 11.97 kcal, 0.76%
           "{\"source\": \"Alcohol\", \"code\": \"ALCO\", \"grams\": 1.71, \"kcal_per_gram\": 7, "
           "\"kcal\": 12, \"percent_of_food_energy\": 0.8, \"acceptable_range\": null}",
           "Vitamins A and E are recorded in IU",
       }) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
}

}  // namespace
}  // namespace dietreport
