#include "dietscan/diet_listing.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "dietscan/test_fixtures.h"
#include "runtime/display/screen.h"

namespace dietscan {
namespace {

using testing::Entry;
using testing::PadLeft;
using testing::PadRight;
using testing::Placed;

TEST(DietListing, SplitFieldsOfAnEntry) {
  struct Case {
    std::string entry;
    std::string description, amount, measure;
  };
  const std::string code = PadRight(PadLeft("1", 3), 20);
  const std::vector<Case> cases = {
      {Entry("APPLE", "1", "1.5", "a cup"), "APPLE", "1.5", "a cup"},
      // Blanks after the measure are not shown.
      {Entry("APPLE", "1", "1", "a cup   "), "APPLE", "1", "a cup"},
      // A record that ends inside the amount: columns 81 to its end, and no
      // measure (not the previous entry's).
      {PadRight("APPLE", 60) + code + "1234567890", "APPLE", "1234567890", ""},
      // A blank description and amount show empty.
      {Entry("", "1", "", "a cup"), "", "", "a cup"},
      // A record shorter than 60 columns is all description.
      {"SHORT ONE", "SHORT ONE", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    DietListing listing;
    listing.shown_description = listing.shown_amount = listing.shown_measure = "PREVIOUS";
    listing.current_entry = c.entry;
    SplitDietEntry(listing);
    EXPECT_EQ(listing.shown_description, c.description);
    EXPECT_EQ(listing.shown_amount, c.amount);
    EXPECT_EQ(listing.shown_measure, c.measure);
  }
}

// The three fields column by column from each scan start, as written: the
// reference for SplitDietEntry.
void PlainSplitDietEntry(DietListing& listing) {
  const rt::Text& entry = listing.current_entry;
  const long length = rt::TextLength(entry);
  const auto scan = [&entry, length](long first, long start) {
    for (long c = start; c >= first; --c) {
      if (c > length || entry[static_cast<size_t>(c - 1)] != ' ') {
        return rt::Text(Columns(entry, first, c - first + 1));
      }
    }
    return rt::Text();
  };
  listing.shown_description = scan(1, 60);
  listing.shown_amount = scan(81, 100);
  listing.shown_measure = scan(101, length);
}

// Random entries of every length up to past the measure, mostly blanks or
// mostly not, against the plain scan.
TEST(DietListing, SplitFieldsAsTheColumnByColumnScanGivesThem) {
  std::mt19937 random(1231);
  DietListing fast, plain;
  for (int i = 0; i < 20000; ++i) {
    std::string entry(random() % 150, ' ');
    const unsigned density = random() % 17;
    for (char& c : entry) {
      if (random() % 16 < density) c = static_cast<char>(random() % 95 + 32);
    }
    fast.current_entry = plain.current_entry = entry;
    SplitDietEntry(fast);
    PlainSplitDietEntry(plain);
    ASSERT_EQ(fast.shown_description, plain.shown_description) << "'" << entry << "'";
    ASSERT_EQ(fast.shown_amount, plain.shown_amount) << "'" << entry << "'";
    ASSERT_EQ(fast.shown_measure, plain.shown_measure) << "'" << entry << "'";
  }
}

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
    const std::string text = screen.RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(shown(1), Placed({{1, "DAY"}, {5, "MEAL"}, {11, "NO."}, {16, "FOOD DESCRIPTION"},
                              {50, "AMT"}, {55, "MEASURE"}}));
  EXPECT_EQ(shown(2),
            Placed({{2, " 1"}, {5, "BFST"}, {11, " 1"}, {16, "B1"}, {50, "1"}, {55, "a cup"}}));
  // The first lunch entry is on row 5 with NO. 1. The amount replaces
  // columns 50 to 52 of the description, 53 and 54 stay, and the measure
  // replaces the rest from 55 for its length.
  const std::string row = screen.RowText(5);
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
  EXPECT_EQ(screen.RowText(2), std::string(80, ' '));
}

}  // namespace
}  // namespace dietscan
