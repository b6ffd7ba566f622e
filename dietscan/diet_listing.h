#pragma once
// The diet listing: day by day, meal by meal, entry by entry, one row on the
// screen for every entry. Its values say which entry is in hand; the food
// record, the portion and the accumulation read them.

#include "dietscan/diet_record.h"
#include "runtime/text/text.h"

namespace rt {
class Screen;
}

namespace dietscan {

struct DietListing {
  float current_day = 0;
  rt::Text current_entry;  // the DietEntry in hand
  float meal_entry_number = 0;
  float listing_row = 0;  // the screen row of the last entry row
  rt::Text shown_description, shown_amount, shown_measure;
};

// A new day: the screen cleared, the six headings on row 1, the rows
// starting again below them.
void ListDay(rt::Screen& screen, float day, DietListing& listing);

// Entry `entry` of meal `meal` of the current day: made the entry in hand,
// split, and its row printed below the last.
void ListEntry(rt::Screen& screen, const DietRecord& record, int meal, float entry,
               DietListing& listing);

// The three shown texts of the entry in hand, each up to its last non-blank
// column; a field with nothing to show is empty.
void SplitDietEntry(DietListing& listing);

}  // namespace dietscan
