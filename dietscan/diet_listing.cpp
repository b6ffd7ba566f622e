#include "dietscan/diet_listing.h"

#include <string_view>

#include "suite/nutrients.h"
#include "runtime/text/numbers.h"
#include "runtime/display/screen.h"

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

void ListEntry(rt::Screen& screen, const DietRecord& record, int meal, float entry,
               DietListing& listing) {
  listing.meal_entry_number = entry;
  listing.current_entry = record.diet_entry_table[meal][Cell(listing.current_day)][Cell(entry)];
  SplitDietEntry(listing);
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

void SplitDietEntry(DietListing& listing) {
  const rt::Text& entry = listing.current_entry;
  const long length = rt::TextLength(entry);
  // Each field runs from its first column to the last non-blank one at or
  // before its scan start; a column past the end holds no blank.
  // Each shown text is copied into the room of the last entry's.
  const auto scan = [&entry, length](long first, long start) {
    if (start > length) return Columns(entry, first, start - first + 1);
    if (start < first) return std::string_view();
    const std::string_view field = Columns(entry, first, start - first + 1);
    const size_t last = rt::LastNonBlank(field);
    return last == std::string_view::npos ? std::string_view() : field.substr(0, last + 1);
  };
  listing.shown_description.assign(scan(1, 60));
  listing.shown_amount.assign(scan(81, 100));
  listing.shown_measure.assign(scan(101, length));
}

}  // namespace dietscan
