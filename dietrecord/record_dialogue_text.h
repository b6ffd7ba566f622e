#pragma once
// The small text helpers of the dialogue's screens.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/numbers.h"
#include "runtime/text/text.h"

namespace rt {
class Screen;
}  // namespace rt

namespace dietrecord {

// The line on the screen as it stands when it fits a row; else cut
// between words into rows.
void PrintWrapped(rt::Screen& screen, const std::string& line);
std::vector<std::string> RowsOf(const std::string& line);

}  // namespace dietrecord

namespace dietrecord::dialogue_text {

inline std::string Padded(std::string_view text, size_t width) {
  std::string padded(text.substr(0, width));
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

inline std::string Right(std::string_view text, size_t width) { return rt::PadLeft(text, width); }

inline std::string Plural(size_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

inline bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// A whole number of 1 to 3 digits within [lowest, highest], blanks around
// taken.
inline bool WholeNumber(std::string_view text, int lowest, int highest, int* value) {
  const std::optional<int> number = rt::DigitsValue(rt::Trimmed(text), 3);
  if (!number || *number < lowest || *number > highest) return false;
  *value = *number;
  return true;
}

// "day 3", "days 3 to 5".
inline std::string DaysText(int first, int last) {
  return first == last ? "day " + std::to_string(first)
                       : "days " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace dietrecord::dialogue_text
