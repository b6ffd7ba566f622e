#pragma once
// The four result files of one user, read back as numbers: the meal
// averages (H), the daily averages (L), the day totals (M) and the day count
// (N). They may come from this suite's analysis or from the DOS program, so
// lines may end in CRLF, LF or CR, a 0x1A byte ends a file, and a number
// text may look like " 12.5", "-3.2E-05", " .5" or " 1.1D-07".

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/filesystem.h"
#include "runtime/text/text.h"
#include "suite/diet_record.h"
#include "suite/nutrients.h"

namespace dietreport {

using suite::kNutrientCount;
using NutrientValues = std::array<float, kNutrientCount>;  // by NutrientCode

inline constexpr int kMealCount = 6;
using suite::kMaxDays;  // the days a diet record holds
// A result file holds a few KiB; one larger than this is refused unread.
inline constexpr std::uint64_t kMaxResultFileBytes = 1024 * 1024;

struct ResultSet {
  rt::Text user_ssn;
  rt::Text stem;        // UserFileStem, a DOS path
  float day_count = 0;  // the N file's number, as read
  // MealAverageFile: [meal 1..6 - 1][nutrient].
  std::array<NutrientValues, kMealCount> meal_average{};
  // DailyAverageFile.
  NutrientValues daily_average{};
  // DayTotalFile: one block per whole day the count covers, day 1 first;
  // none for a day count below 1.
  std::vector<NutrientValues> day_total;
};

// Whether `line` is one number text and nothing else: blanks, an optional
// sign, digits with an optional point (at least one digit), an optional
// exponent (E, e, D or d, optional sign, digits), blanks.
bool IsNumberText(std::string_view line);

// A count as messages and headings show it: its number text without the
// leading blank ("4", "2.5").
std::string CountText(float value);

// The lines of a file: split at CRLF, LF or CR, up to a 0x1A byte; a line
// end at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view data);

// Reads MealAverageFile, DailyAverageFile, DayTotalFile and DayCountFile of
// the user whose files start with `stem`, below the host directory `root`,
// under the lock the analysis replaces them under (FileSet::GuardReads; a
// pending replacement is finished first, `on_wait` is called when another
// run holds the lock for more than a moment). Fails (rt::Failure, naming the
// DOS path) when the results are being replaced and this run cannot finish
// that; when none of the four files is there ("no diet analysis"); for a
// missing file, a file larger than kMaxResultFileBytes, a file whose line
// count does not fit its layout, a line that is not a number text or is out
// of single-precision range, a day count below 0 or above 10, an M file
// whose blocks are not the whole days the day count gives, and the values
// CheckResultSet refuses.
ResultSet ReadResultFiles(rt::FileSystem& fs, const std::string& root, std::string_view user_ssn,
                          const std::function<void()>& on_wait = nullptr);

// Fails (rt::Failure naming the file, the line or the nutrient) for a set
// that cannot be of one analysis: a negative amount or one above
// kMaxAmount; or a nutrient whose daily average (L) is not the sum of its
// six meal averages (H) or not its day totals (M) divided by the day count,
// within what the files' 7 significant digits and the analysis's single
// precision leave open (AgreeWithin). The file named is the one of the three
// figures that disagrees with the two others (H when none agree).
void CheckResultSet(const ResultSet& set);

// Above any amount a food gives in any unit the records use.
inline constexpr double kMaxAmount = 1e9;

// Whether two figures of one nutrient, each summed from `magnitude` worth of
// amounts, agree: by at most 5 parts in a million of that magnitude (each
// text carries 7 significant digits, and a sum of up to 60 singles adds
// rounding of its own), or by 1e-30 near zero.
bool AgreeWithin(double a, double b, double magnitude);

}  // namespace dietreport
