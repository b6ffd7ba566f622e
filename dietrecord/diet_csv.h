#pragma once
// A diet record as plain text for scripts and spreadsheets: comma-separated
// values in UTF-8 with the header day,meal,code,amount,measure,description,
// one row an entry in the order of the files, and a row of the day alone
// for a recorded day with nothing eaten.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dietrecord/diet.h"
#include "dietrecord/food_book.h"

namespace dietrecord {

inline constexpr std::string_view kCsvHeader = "day,meal,code,amount,measure,description";

// The largest CSV file read: far more than the largest record takes. A
// whole number of MiB, as the refusals name it (kMaxCsvSize).
inline constexpr std::uint64_t kMaxCsvMiB = 4;
inline constexpr std::uint64_t kMaxCsvBytes = kMaxCsvMiB * 1024 * 1024;
inline const std::string kMaxCsvSize = std::to_string(kMaxCsvMiB) + " MiB";

// The CSV of a diet: rows end in CR LF; meals by their screen names; the
// texts as the files hold them (without trailing blanks), as UTF-8, but for
// the amount and measure of an entry, which are those that read back as
// the analysis counts it (PortionForCsv: a weight as it was given); a text
// that a spreadsheet would run as a formula (= + - @ first) with an
// apostrophe in front; a field that holds a quote or a comma is quoted. A
// description is the person's text where the entry can tell it
// (WrittenDescription).
std::string DietCsv(const Diet& diet, FoodBook& foods);

// What is wrong with a CSV, at one line and (where there is one) one field.
struct CsvProblem {
  long line = 0;
  std::string field;  // day, meal, code, amount, measure or description; empty for a whole line
  std::string what;   // "\"abc\" is not a number of at least 0"
  // "line 4, amount: \"abc\" is not a number of at least 0"
  std::string Sentence() const;
};

// A CSV read into a diet. Fields may be quoted (RFC 4180) within one line;
// lines end in LF or CR LF; a UTF-8 byte order mark and empty lines are
// passed over. Meals are taken by the names MealOfName knows; amounts and
// measures as TakePortion takes them (a weight counts as that weight). An
// empty description is the food's name, and a comma in one is kept as a
// semicolon (TakeDescription); an apostrophe that an export put
// before a text is dropped. The first problem, in the order of the lines,
// refuses the whole file.
struct CsvDiet {
  Diet diet;
  // The lines whose description's commas became semicolons (TakeDescription):
  // those an export gives back as the commas they were, and the others.
  std::vector<long> commas_given_back, commas_kept;
  std::optional<CsvProblem> refusal;
};
CsvDiet ReadDietCsv(std::string_view csv, FoodBook& foods);

}  // namespace dietrecord
