#include "dietscan/diet_listing.h"

#include <string_view>

#include "runtime/display/screen.h"
#include "runtime/text/numbers.h"
#include "suite/nutrients.h"

namespace dietscan {

namespace {

constexpr rt::PlacedText kHeadings[] = {{1, "DAY"},  {5, "MEAL"}, {11, "NO."},
                                        {16, "FOOD DESCRIPTION"}, {50, "AMT"}, {55, "MEASURE"}};

}  // namespace

void ListDay(rt::Screen& screen, float day, DietListing& listing) {
  listing.current_day = day;
  screen.ClearScreen();
  screen.PrintLinesAt(1, kHeadings);
  listing.listing_row = 1;
}

void ListEntry(rt::Screen& screen, const suite::DietRecord& record, int meal, float entry,
               DietListing& listing) {
  PutEntryInHand(record, meal, entry, listing);
  listing.listing_row = listing.listing_row + 1;
  // Rows 2 to 25 hold 24 entries; later entries of the day share the
  // bottom row. Each field is printed as a line of its own from its column.
  const int row =
      listing.listing_row > rt::Screen::kRows ? rt::Screen::kRows : Cell(listing.listing_row);
  rt::NumberTextBuffer day, number;
  const rt::PlacedText fields[] = {{2, rt::NumberText(listing.current_day, day)},
                                   {5, kMealNames[meal]},
                                   {11, rt::NumberText(listing.meal_entry_number, number)},
                                   {16, listing.shown_description},
                                   {50, listing.shown_amount},
                                   {55, listing.shown_measure}};
  screen.PrintLinesAt(row, fields);
}

}  // namespace dietscan
