#include "suite/diet_record.h"

#include <cmath>
#include <string>

#include "runtime/base/failure.h"
#include "runtime/files/files.h"
#include "suite/nutrients.h"
#include "suite/user_number.h"

namespace suite {

namespace {

constexpr auto kInput = rt::Files::Mode::kInput;

// "<count> <what><where>" with the count without its leading blank and the
// bound after it: "16 entries at LUNCH, more than 15". A count infinite as
// a single (1E39) has no text and is told by its bound alone.
std::string TooMany(float count, const std::string& what, const std::string& where, int bound) {
  if (!std::isfinite(count)) return "more than " + std::to_string(bound) + " " + what + where;
  return rt::BareNumberText(count) + " " + what + where + ", more than " + std::to_string(bound);
}

[[noreturn]] void Refused(const RefuseCount& refuse, const std::string& sentence) {
  if (refuse) refuse(sentence);
  rt::Refuse(sentence);
}

}  // namespace

rt::Text DayText(float day) { return rt::BareNumberText(day); }

DietRecord LoadDietRecords(rt::Files& files, std::string_view user_number,
                           const RefuseCount& refuse) {
  DietRecord record;
  record.user_file_stem = UserFileStemOf(user_number);
  const rt::Text& stem = record.user_file_stem;

  files.OpenFile(stem + "G", 1, kInput);
  record.day_count = static_cast<float>(files.ReadNumberField(1));
  files.CloseFile(1);
  // The day loop runs while the day is not above the count, so a count of
  // 11 or more (an infinite one too) would reach a day the tables do not
  // hold.
  if (record.day_count >= kMaxDays + 1) {
    Refused(refuse, "The diet record holds " + TooMany(record.day_count, "days", "", kMaxDays) + ".");
  }

  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    files.OpenFile(stem + "F" + DayText(d), 1, kInput);
    for (int m = 1; m <= 6; ++m) {
      record.meal_entry_count[m][Cell(d)] = static_cast<float>(files.ReadNumberField(1));
    }
    files.CloseFile(1);
  }
  // Every count is checked before the first entry file is opened, so a
  // refused record reads no entry at all.
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      if (record.meal_entry_count[m][Cell(d)] >= kMaxMealEntries + 1) {
        Refused(refuse, "Day " + DayText(d) + " holds " +
                            TooMany(record.meal_entry_count[m][Cell(d)], "entries",
                                    " at " + std::string(kMealNames[m]), kMaxMealEntries) +
                            ".");
      }
    }
  }

  // Each day's entries are read as places in its file's bytes, which the
  // record then keeps whole: the entries are views of them.
  for (float d = 1; d <= days; d = d + 1) {
    files.OpenFile(stem + "E" + DayText(d), 1, kInput);
    std::array<std::array<rt::Files::FieldSpan, kEntrySize>, 7> spans{};
    for (int m = 1; m <= 6; ++m) {
      const float entries = record.meal_entry_count[m][Cell(d)];
      for (float e = 1; e <= entries; e = e + 1) spans[m][Cell(e)] = files.ReadTextFieldSpan(1);
    }
    const std::string_view bytes = *record.entry_bytes.emplace_back(
        std::make_shared<const std::string>(files.CloseFileTakingBytes(1)));
    for (int m = 1; m <= 6; ++m) {
      for (int e = 0; e < kEntrySize; ++e) {
        record.diet_entry_table[m][Cell(d)][e] = bytes.substr(spans[m][e].offset, spans[m][e].size);
      }
    }
  }
  return record;
}

}  // namespace suite
