#include "dietscan/diet_listing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dietscan/test_fixtures.h"
#include "runtime/display/screen.h"
#include "runtime/testing/screen_text.h"

namespace dietscan {
namespace {

using testing::Entry;
using testing::Placed;

TEST(DietListing, RowsOverprintAndRunOnAcrossMeals) {
  DietRecord record;
  record.day_count = 1;
  record.meal_entry_count[1][1] = 3;
  record.meal_entry_count[2][1] = 1;
  const std::string long_description(60, 'D');
  // The table holds views: the entries live as long as the test.
  const std::array<std::string, 4> entries = {
      Entry("B1", "1", "1", "a cup"), Entry("B2", "1", "1", "a cup"),
      Entry("B3", "1", "1", "a cup"), Entry(long_description, "1", "1.5", "a gram")};
  record.diet_entry_table[1][1] = {"", entries[0], entries[1], entries[2]};
  record.diet_entry_table[2][1][1] = entries[3];

  rt::Screen screen;
  DietListing listing;
  ListDay(screen, 1, listing);
  for (float e = 1; e <= 3; ++e) ListEntry(screen, record, 1, e, listing);
  ListEntry(screen, record, 2, 1, listing);

  const auto shown = [&screen](int row) {
    const std::string text = rt::testing::RowText(screen, row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(shown(1), Placed({{1, "DAY"}, {5, "MEAL"}, {11, "NO."}, {16, "FOOD DESCRIPTION"},
                              {50, "AMT"}, {55, "MEASURE"}}));
  EXPECT_EQ(shown(2),
            Placed({{2, " 1"}, {5, "BFST"}, {11, " 1"}, {16, "B1"}, {50, "1"}, {55, "a cup"}}));
  // The first lunch entry is on row 5 with NO. 1. The amount replaces
  // columns 50 to 52 of the description, 53 and 54 stay, and the measure
  // replaces the rest from 55 for its length.
  const std::string row = rt::testing::RowText(screen, 5);
  EXPECT_EQ(row.substr(0, 15), "  1 LUNCH  1   ");
  EXPECT_EQ(row.substr(15, 34), std::string(34, 'D'));
  EXPECT_EQ(row.substr(49, 12), "1.5DDa gramD");
  EXPECT_EQ(row.substr(61, 15), std::string(14, 'D') + " ");
  EXPECT_EQ(listing.listing_row, 5.0f);
  EXPECT_EQ(listing.meal_entry_number, 1.0f);
  EXPECT_EQ(listing.current_entry, record.diet_entry_table[2][1][1]);

  // The next day starts its rows again below the headings.
  ListDay(screen, 2, listing);
  EXPECT_EQ(listing.listing_row, 1.0f);
  EXPECT_EQ(listing.current_day, 2.0f);
  EXPECT_EQ(rt::testing::RowText(screen, 2), std::string(80, ' '));
}

}  // namespace
}  // namespace dietscan
