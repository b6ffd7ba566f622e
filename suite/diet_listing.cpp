#include "suite/diet_listing.h"

#include <string_view>

#include "suite/diet_record.h"

namespace suite {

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

void PutEntryInHand(const DietRecord& record, int meal, float entry, DietListing& listing) {
  listing.meal_entry_number = entry;
  listing.current_entry = record.diet_entry_table[meal][Cell(listing.current_day)][Cell(entry)];
  SplitDietEntry(listing);
}

}  // namespace suite
