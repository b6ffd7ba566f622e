#pragma once
// The diet listing on the screen: day by day, meal by meal, entry by entry,
// one row for every entry. The entry in hand is the suite's DietListing; the
// screen adds the row of the last entry row.

#include "dietscan/suite_names.h"
#include "runtime/text/text.h"
#include "suite/diet_listing.h"
#include "suite/diet_record.h"

namespace rt {
class Screen;
}

namespace dietscan {

struct DietListing : suite::DietListing {
  float listing_row = 0;  // the screen row of the last entry row
};

// A new day: the screen cleared, the six headings on row 1, the rows
// starting again below them.
void ListDay(rt::Screen& screen, float day, DietListing& listing);

// Entry `entry` of meal `meal` of the current day: made the entry in hand,
// split, and its row printed below the last.
void ListEntry(rt::Screen& screen, const suite::DietRecord& record, int meal, float entry,
               DietListing& listing);

}  // namespace dietscan
