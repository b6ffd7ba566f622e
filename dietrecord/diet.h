#pragma once
// A user's diet record as this program edits it: whole days, each with the
// entries of its six meals, every text as the files hold it (code page 437).
// It is read from and written to the diet record files that the analysis
// reads: G (the day count), F<d> (the six meal counts of day d) and E<d>
// (its entries), named by the user's stem.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/diet_record.h"

namespace rt {
class Files;
}  // namespace rt

namespace dietrecord {

using suite::kMaxDays;
using suite::kMaxMealEntries;

// One food entry. The texts stand as the entry's columns hold them, without
// trailing blanks (and the code without leading ones).
struct Entry {
  std::string description;  // columns 1 to 60
  std::string code;         // 61 to 63: the food's code
  std::string amount;       // 81 to 100
  std::string measure;      // from 101, where the entry ends
  // Columns 64 to 80, which the analysis never reads: for an entry given as
  // a weight, the amount and measure as they were given (GivenWeight).
  std::string given = {};
  // Every semicolon of the description was a comma as the person wrote it
  // (which an entry cannot hold). Kept as a semicolon in column 80 where
  // the given weight leaves it free (WrittenDescription).
  bool commas = false;
  bool operator==(const Entry&) const = default;
};

struct Diet {
  int days = 0;  // 0 to 10; every one of them counts in the averages
  // meals[d][m]: the entries of meal m (MealCode 1 to 6) of day d (1 to days).
  std::array<std::array<std::vector<Entry>, 7>, kMaxDays + 1> meals{};
  bool operator==(const Diet&) const = default;
};

int EntryCount(const Diet& diet);

// The DietEntry of an entry: the description padded to column 60, the code
// right-aligned in 61 to 63, the given weight from 64 (blanks to 80), the
// amount padded to column 100 and the measure from 101, with which the
// entry ends.
std::string EntryText(const Entry& entry);

// The entry that a DietEntry holds, as the listing shows its texts.
Entry EntryOf(std::string_view diet_entry);

// The diet of the user's files, or nothing when the user has no G file.
// Counts beyond the tables, and counts that are not whole numbers of at
// least 0 (which no form here could write back), are refused with status 2.
std::optional<Diet> LoadDiet(rt::Files& files, std::string_view user_ssn);

// LoadDiet under the data directory's guard, given back before it returns:
// what a stopped save left is finished first; where this run cannot finish
// it (a data directory it may not write), the record is refused as being
// replaced (status 1), never read half old and half new.
std::optional<Diet> LoadDietGuarded(rt::Files& files, std::string_view user_ssn,
                                    const std::function<void()>& on_wait);

// Called under the data directory's guard: where a stopped save is still
// pending there (the guard could not finish it: a data directory this run
// may not write), fails (status 1) with "cannot <action> MORVADEX: <what>
// being replaced, ...", so that no record is read half old and half new.
void RefuseWhileBeingReplaced(rt::Files& files, std::string_view action, std::string_view what);

// Whether the user has a diet record (a G file).
bool HasDiet(rt::Files& files, std::string_view user_ssn);

// Replaces the user's record by `diet`, all or none: G, F1 to Fn and E1 to
// En written, and the day files beyond n removed, in one commit. Counts as
// the suite's files hold them ("4", "5,5,5,1,2,2"), every line CR LF. The
// data directory's guard must be held (suite::GuardDataDirectory); the
// commit gives it back. A failure once the commit is decided (its record
// is down) says that the record is saved and that the next start of a
// program of the suite finishes it; any earlier one leaves the old record.
void SaveDiet(rt::Files& files, std::string_view user_ssn, const Diet& diet);

}  // namespace dietrecord
