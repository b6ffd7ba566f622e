#include "suite/diet_listing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "suite/diet_record.h"
#include "suite/test_fixtures.h"

namespace suite {
namespace {

using testing::Entry;
using testing::PadLeft;
using testing::PadRight;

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

}  // namespace
}  // namespace suite
