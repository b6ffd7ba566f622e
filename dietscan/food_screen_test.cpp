#include "dietscan/food_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dietscan/test_fixtures.h"
#include "runtime/testing/screen_text.h"

namespace dietscan {
namespace {

using testing::Entry;
using testing::MemorySuite;
using testing::Record;

// Against the plain joining of each label and its Columns, for records of
// every length from none to past the last field and past the copied room,
// of random bytes, one after the other (a short record shows nothing of the
// one before it).
TEST(FoodScreen, FoodScreenLinesAreEachLabelAndItsField) {
  std::mt19937 random(1229);
  std::vector<std::string> records;
  for (size_t length = 0; length <= 300; ++length) {
    std::string record(length, ' ');
    for (char& c : record) c = static_cast<char>(random() % 96 + 32);
    records.push_back(record);
  }
  for (int i = 0; i < 300; ++i) records.push_back(records[random() % records.size()]);
  records.push_back(std::string(5000, 'L'));
  for (const std::string& record : records) {
    const FoodScreenTexts& texts = FoodScreenLinesOf(record);
    ASSERT_EQ(texts[0], record);
    for (size_t i = 0; i < kFoodRecordFields.size(); ++i) {
      const FoodRecordField& field = kFoodRecordFields[i];
      const std::string_view value = Columns(record, field.column, field.width);
      ASSERT_EQ(texts[i + 1], std::string(field.label).append(value))
          << "field " << i << " of a record of " << record.size();
    }
  }
}

TEST(FoodScreen, TheRecordOfTheEntrysCodeAndItsLabelledLines) {
  MemorySuite s;
  s.Add("aNEW#/50/7", Record("SEVEN", "1", {{2, "7"}, {4, "4.5"}, {27, "7"}}) + "\r\n");
  FoodComposition food;
  DietListing listing;
  listing.current_entry = Entry("", "7", "1", "");
  ShowFoodRecord(s.files, s.screen, listing, food);
  EXPECT_EQ(food.food_record, Record("SEVEN", "1", {{2, "7"}, {4, "4.5"}, {27, "7"}}));
  // The record takes three rows and its 32 labelled lines follow: 35 lines,
  // so the screen has scrolled by 11 and the last label is on row 24.
  EXPECT_EQ(rt::testing::RowText(s.screen, 1).substr(0, 26), "Total fat in grams:    4.5");
  EXPECT_EQ(rt::testing::RowText(s.screen, 24).substr(0, 30), "Alcohol in milligrams:      7 ");
  EXPECT_EQ(rt::testing::RowText(s.screen, 25), std::string(80, ' '));
}

// Only the lines that stay on the screen are written: the screen, and
// where the next line goes, are those of all the lines written in turn,
// for records of every number of rows (none, one, one full, more than a
// screenful) on a screen that held something before.
TEST(FoodScreen, TheScreenIsThatOfEveryLineWrittenInTurn) {
  for (const size_t length : {0, 1, 79, 80, 81, 160, 161, 240, 300, 1919, 1920, 1921, 5000}) {
    SCOPED_TRACE(length);
    std::string record(length, 'r');
    for (size_t i = 0; i < length; i += 7) record[i] = static_cast<char>('0' + i % 10);
    MemorySuite s;
    s.Add("aNEW#/50/7", record + "\r\n");
    s.screen.PrintLine(std::string(200, 'x'));
    FoodComposition food;
    DietListing listing;
    listing.current_entry = Entry("", "7", "1", "");
    ShowFoodRecord(s.files, s.screen, listing, food);
    ASSERT_EQ(food.food_record, record);
    rt::Screen every_line;
    every_line.ClearScreen();
    every_line.PrintLines(FoodScreenLinesOf(record));
    for (rt::Screen* screen : {&s.screen, &every_line}) screen->PrintText("next");
    for (int row = 1; row <= rt::Screen::kRows; ++row) {
      ASSERT_EQ(rt::testing::RowText(s.screen, row), rt::testing::RowText(every_line, row)) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace dietscan
