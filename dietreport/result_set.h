#pragma once
// The four result files of one user, read back as numbers: the meal
// averages (H), the daily averages (L), the day totals (M) and the day count
// (N). They may come from this suite's analysis or from the DOS program, so
// lines may end in CRLF, LF or CR, a 0x1A byte ends a file, and a number
// text may look like " 12.5", "-3.2E-05", " .5" or " 1.1D-07".

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "suite/nutrients.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/text.h"

namespace dietreport {

using suite::kNutrientCount;
using NutrientValues = std::array<float, kNutrientCount>;  // by NutrientCode

inline constexpr int kMealCount = 6;
inline constexpr int kMaxDays = 10;

struct ResultSet {
  rt::Text user_ssn;
  rt::Text stem;        // UserFileStem, a DOS path
  float day_count = 0;  // the N file's number, as read
  // MealAverageFile: [meal 1..6 - 1][nutrient].
  std::array<NutrientValues, kMealCount> meal_average{};
  // DailyAverageFile.
  NutrientValues daily_average{};
  // DayTotalFile: one block per day analysed, day 1 first.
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
// the user whose files start with `stem`, below the host directory `root`.
// Fails (rt::Failure, naming the DOS path) for a missing file, a file whose
// line count does not fit its layout, a line that is not a number text or
// is out of single-precision range, a day count below 1 or above 10, and an
// M file whose blocks are not the days the day count gives.
ResultSet ReadResultFiles(rt::FileSystem& fs, const std::string& root, std::string_view user_ssn);

}  // namespace dietreport
