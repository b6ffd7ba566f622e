#include "dietscan/diet_listing.h"

#include <string_view>

#include "dietscan/nutrients.h"
#include "runtime/screen.h"

namespace dietscan {

namespace {

struct Heading {
  int column;
  std::string_view text;
};
constexpr Heading kHeadings[] = {{1, "DAY"},  {5, "MEAL"}, {11, "NO."}, {16, "FOOD DESCRIPTION"},
                                 {50, "AMT"}, {55, "MEASURE"}};

}  // namespace

void ListDay(rt::Screen& screen, float day, DietListing& listing) {
  listing.current_day = day;
  screen.ClearScreen();
  for (const Heading& heading : kHeadings) {
    screen.Locate(1, heading.column);
    screen.PrintLine(heading.text);
  }
  listing.listing_row = 1;
}

void ListEntry(rt::Screen& screen, const DietRecord& record, int meal, float entry,
               DietListing& listing) {
  listing.meal_entry_number = entry;
  listing.current_entry = record.diet_entry_table[meal][Cell(listing.current_day)][Cell(entry)];
  SplitDietEntry(listing);
  listing.listing_row = listing.listing_row + 1;
  // Rows 2 to 25 hold 24 entries; later entries of the day share the
  // bottom row.
  const int row =
      listing.listing_row > rt::Screen::kRows ? rt::Screen::kRows : Cell(listing.listing_row);
  screen.Locate(row, 2);
  screen.PrintNumberLine(listing.current_day);
  screen.Locate(row, 5);
  screen.PrintLine(kMealNames[meal]);
  screen.Locate(row, 11);
  screen.PrintNumberLine(listing.meal_entry_number);
  screen.Locate(row, 16);
  screen.PrintLine(listing.shown_description);
  screen.Locate(row, 50);
  screen.PrintLine(listing.shown_amount);
  screen.Locate(row, 55);
  screen.PrintLine(listing.shown_measure);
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
