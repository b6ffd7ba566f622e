#pragma once
// The entry in hand while a diet record is walked day by day, meal by meal,
// entry by entry, and the three texts an entry shows. The food record, the
// portion and the accumulation read which entry is in hand from here.

#include "runtime/text/text.h"

namespace suite {

struct DietRecord;

struct DietListing {
  float current_day = 0;
  rt::Text current_entry;  // the DietEntry in hand
  float meal_entry_number = 0;
  rt::Text shown_description, shown_amount, shown_measure;
};

// The three shown texts of the entry in hand, each up to its last non-blank
// column: the description of columns 1 to 60, the amount of 81 to 100 and
// the measure from 101 to the end of the entry. A field with nothing to show
// is empty.
void SplitDietEntry(DietListing& listing);

// Makes entry `entry` of meal `meal` of the listing's current day the entry
// in hand, split into its shown texts.
void PutEntryInHand(const DietRecord& record, int meal, float entry, DietListing& listing);

}  // namespace suite
