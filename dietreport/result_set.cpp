#include "dietreport/result_set.h"

#include <cmath>
#include <string>

#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/file_set.h"
#include "runtime/text/numbers.h"
#include "suite/data_commit.h"
#include "suite/user_number.h"

namespace dietreport {

namespace {

constexpr char kEndOfFile = '\x1a';
constexpr char kLetters[] = "HLMN";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A line as a message quotes it: at most 24 bytes, anything but printable
// ASCII as "?", so a damaged file cannot put control bytes on the terminal.
std::string Quoted(std::string_view line) {
  std::string shown = "\"";
  for (size_t i = 0; i < line.size() && i < 24; ++i) {
    const char c = line[i];
    shown += c >= 0x20 && c < 0x7f ? c : '?';
  }
  if (line.size() > 24) shown += "...";
  return shown + "\"";
}

std::string Lines(size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The host paths of the four files, H L M N; "no diet analysis" when none
// of them is there.
std::array<std::string, 4> FindResultFiles(rt::FileSystem& fs, const std::string& root,
                                           const ResultSet& set) {
  std::array<std::string, 4> hosts;
  std::array<int, 4> errors{};
  int missing = 0;
  for (int i = 0; i < 4; ++i) {
    errors[i] = rt::ResolveDosPath(fs, root, set.stem + kLetters[i], &hosts[i]);
    rt::FileInfo info;
    if (errors[i] == 0) errors[i] = fs.Stat(hosts[i], &info);
    missing += errors[i] == ENOENT || errors[i] == ENOTDIR;
  }
  if (missing == 4) {
    rt::Fail("no diet analysis for user " + set.user_ssn + "; run dietscan first", "", "");
  }
  for (int i = 0; i < 4; ++i) {
    if (errors[i]) rt::Fail("cannot open", set.stem + kLetters[i], rt::CauseOf(errors[i]));
  }
  return hosts;
}

// The lines of one result file, each checked to be a number text, as
// single-precision values.
std::vector<float> ReadNumberLines(rt::FileSystem& fs, const std::string& host,
                                   const std::string& dos_path) {
  std::string data;
  if (int error = fs.ReadAll(host, &data, kMaxResultFileBytes)) {
    if (error == EFBIG) {
      rt::Fail("cannot read", dos_path,
               "it holds more than 1 MiB; a result file takes a few KiB");
    }
    rt::Fail("cannot open", dos_path, rt::CauseOf(error));
  }
  const std::vector<std::string> lines = SplitLines(data);
  std::vector<float> values;
  values.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    if (!IsNumberText(lines[i])) {
      rt::Fail("cannot read", dos_path, where + " is not a number: " + Quoted(lines[i]));
    }
    const float value = static_cast<float>(rt::TextValue(lines[i]));
    if (!std::isfinite(value)) {
      rt::Fail("cannot read", dos_path, where + " is out of range: " + Quoted(lines[i]));
    }
    values.push_back(value);
  }
  return values;
}

void NeedLines(const std::string& dos_path, size_t have, size_t need, std::string_view what) {
  if (have != need) {
    rt::Fail("cannot read", dos_path,
             "it holds " + Lines(have) + "; " + std::string(what) + " " + Lines(need));
  }
}

NutrientValues Block(const std::vector<float>& values, size_t block) {
  NutrientValues out{};
  for (int j = 0; j < kNutrientCount; ++j) out[j] = values[block * kNutrientCount + j];
  return out;
}

float ReadDayCount(const std::vector<float>& count, const std::string& n) {
  NeedLines(n, count.size(), 1, "the day count takes");
  const float days = count[0];
  if (days < 0) {
    rt::Fail("cannot use", n, "the day count is " + CountText(days) + ", below 0");
  }
  if (days >= kMaxDays + 1) {
    rt::Fail("cannot read", n,
             "the day count is " + CountText(days) + ", more than the " +
                 std::to_string(kMaxDays) + " days a diet record holds");
  }
  return days;
}

// The analysis writes one block for every pass of its day loop, which
// runs while the day is not above the count: 2 blocks for 2.5 days, none
// for a count below 1.
void TakeDayTotals(const std::vector<float>& totals, const std::string& m, const std::string& n,
                   ResultSet& set) {
  const size_t days = static_cast<size_t>(std::floor(set.day_count));
  if (totals.size() != days * kNutrientCount) {
    rt::Fail("cannot read", m,
             "it holds " + Lines(totals.size()) + ", but the day count " +
                 CountText(set.day_count) + " in " + n + " takes " + Lines(days * kNutrientCount));
  }
  for (size_t d = 0; d < days; ++d) set.day_total.push_back(Block(totals, d));
}

}  // namespace

std::string CountText(float value) { return rt::BareNumberText(value); }

bool IsNumberText(std::string_view line) {
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && line[i] == ' ') ++i;
  if (i < n && (line[i] == '+' || line[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(line[i])) ++i, ++digits;
  if (i < n && line[i] == '.') {
    ++i;
    while (i < n && IsDigit(line[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (line[i] == 'E' || line[i] == 'e' || line[i] == 'D' || line[i] == 'd')) {
    ++i;
    if (i < n && (line[i] == '+' || line[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < n && IsDigit(line[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  while (i < n && line[i] == ' ') ++i;
  return i == n;
}

std::vector<std::string> SplitLines(std::string_view data) {
  data = data.substr(0, data.find(kEndOfFile));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n') ++end;
    lines.emplace_back(data.substr(start, end - start));
    if (end < data.size() && data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

ResultSet ReadResultFiles(rt::FileSystem& fs, const std::string& root, std::string_view user_ssn,
                          const std::function<void()>& on_wait) {
  ResultSet set;
  set.user_ssn = rt::Text(user_ssn);
  set.stem = suite::UserFileStemOf(user_ssn);
  const std::string h = set.stem + "H", l = set.stem + "L", m = set.stem + "M", n = set.stem + "N";

  // Held until the four are read: no analysis replaces them meanwhile.
  rt::FileSet guard(fs, root);
  std::string why;
  // The data directory's guard: a record there may also be a diet record's.
  if (suite::GuardDataDirectoryReads(guard, on_wait, &why) ==
      rt::FileSet::ReadGuard::kBeingReplaced) {
    rt::Fail("cannot read the results in", "MORVADEX",
             "they are being replaced, and this run cannot finish the replacement (" + why + ")");
  }
  const std::array<std::string, 4> hosts = FindResultFiles(fs, root, set);

  const std::vector<float> meals = ReadNumberLines(fs, hosts[0], h);
  NeedLines(h, meals.size(), kMealCount * kNutrientCount, "the meal averages take");
  for (int meal = 0; meal < kMealCount; ++meal) set.meal_average[meal] = Block(meals, meal);

  const std::vector<float> daily = ReadNumberLines(fs, hosts[1], l);
  NeedLines(l, daily.size(), kNutrientCount, "the daily averages take");
  set.daily_average = Block(daily, 0);

  const std::vector<float> totals = ReadNumberLines(fs, hosts[2], m);
  set.day_count = ReadDayCount(ReadNumberLines(fs, hosts[3], n), n);
  TakeDayTotals(totals, m, n, set);
  CheckResultSet(set);
  return set;
}

}  // namespace dietreport
