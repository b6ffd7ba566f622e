#include "suite/diet_record.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/base/failure.h"
#include <vector>

#include "suite/test_fixtures.h"
#include "suite/user_number.h"

namespace suite {
namespace {

using testing::Entry;
using testing::MemorySuite;

TEST(DietRecord, UserFileStemOfNumberTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"123456789", "MORVADEX\\12345678.9"},
      {"000000001", "MORVADEX\\00000000.1"},
      {"1.5", "MORVADEX\\1.5."},
      {"123-45-6789", "MORVADEX\\123-45-6.7"},
      {"12345678", "MORVADEX\\12345678."},
  };
  for (const auto& [ssn, stem] : cases) EXPECT_EQ(UserFileStemOf(ssn), stem) << ssn;
}

TEST(DietRecord, DayTextHasNoBlankOrSign) {
  EXPECT_EQ(DayText(1), "1");
  EXPECT_EQ(DayText(9), "9");
  EXPECT_EQ(DayText(10), "10");
}

TEST(DietRecord, FractionalCountsAndAnEmptyMiddleMeal) {
  MemorySuite s;
  s.Add("MORVADEX/12345678.9G", "2.5\r\n");
  // 2.5 breakfast entries read two; lunch has none; supper follows directly.
  // Extra fields at the end are never read.
  s.Add("MORVADEX/12345678.9F1", "2.5,0,1,0,0,0\r\n");
  s.Add("MORVADEX/12345678.9E1", Entry("A", "1", "1", "a cup") + "\r\n" +
                                     Entry("A2", "1", "1", "a cup") + "\r\n" +
                                     Entry("B", "2", "1", "a cup") + "\r\nnot read\r\n");
  s.Add("MORVADEX/12345678.9F2", "0,0,0,0,0,1\r\n");
  s.Add("MORVADEX/12345678.9E2", Entry("C", "3", "2", "a cup") + "\r\n");
  const DietRecord record = LoadDietRecords(s.files, "123456789", nullptr);

  EXPECT_EQ(record.user_file_stem, "MORVADEX\\12345678.9");
  EXPECT_EQ(record.day_count, 2.5f);
  EXPECT_EQ(record.meal_entry_count[1][1], 2.5f);
  EXPECT_EQ(record.meal_entry_count[6][2], 1.0f);
  const auto& table = record.diet_entry_table;
  EXPECT_EQ(table[1][1][1], Entry("A", "1", "1", "a cup"));
  EXPECT_EQ(table[1][1][2], Entry("A2", "1", "1", "a cup"));
  EXPECT_EQ(table[1][1][3], "");
  EXPECT_EQ(table[3][1][1], Entry("B", "2", "1", "a cup"));
  EXPECT_EQ(table[6][2][1], Entry("C", "3", "2", "a cup"));
  EXPECT_EQ(table[1][3][1], "");  // no third day
}

TEST(DietRecord, NoDayOpensNoDayFile) {
  for (const std::string count : {"0", "-1", "0.5"}) {
    MemorySuite s;
    s.Add("MORVADEX/12345678.9G", count + "\r\n");
    EXPECT_EQ(LoadDietRecords(s.files, "123456789", nullptr).day_count,
              std::stof(count));
  }
}

// A count the tables do not hold is handed to the caller as one sentence
// before any entry file is read; a caller that returns still ends the run
// with status 2.
TEST(DietRecord, CountsBeyondTheTablesAreRefusedBeforeAnyEntryIsRead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"11", "The diet record holds 11 days, more than 10."},
      {"1", "Day 1 holds 16 entries at LUNCH, more than 15."},
  };
  for (const auto& [days, sentence] : cases) {
    MemorySuite s;
    s.Add("MORVADEX/12345678.9G", days + "\r\n");
    s.Add("MORVADEX/12345678.9F1", "0,16,0,0,0,0\r\n");  // no E file: reading one fails
    std::vector<std::string> told;
    try {
      LoadDietRecords(s.files, "123456789",
                      [&told](const std::string& refused) { told.push_back(refused); });
      ADD_FAILURE() << "no refusal";
    } catch (const rt::Failure& failure) {
      EXPECT_EQ(failure.status(), 2);
      EXPECT_EQ(std::string(failure.what()), sentence);
    }
    EXPECT_EQ(told, std::vector<std::string>{sentence});
  }
}

}  // namespace
}  // namespace suite
