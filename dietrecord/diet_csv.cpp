#include "dietrecord/diet_csv.h"

#include <algorithm>
#include <cstdio>

#include "dietrecord/csv_fields.h"
#include "dietrecord/entry_rules.h"
#include "runtime/text/cp437.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/nutrients.h"

namespace dietrecord {

namespace {

constexpr std::string_view kFields[] = {"day", "meal", "code", "amount", "measure", "description"};
constexpr size_t kFieldCount = std::size(kFields);

std::string CsvField(std::string_view cp437_text) {
  std::string utf8 = rt::Utf8OfCp437(cp437_text);
  // An apostrophe in front makes a spreadsheet show the text as it stands.
  if (LooksLikeFormula(utf8)) utf8.insert(0, 1, '\'');
  if (utf8.find_first_of("\",") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string DietCsv(const Diet& diet, FoodBook& foods) {
  std::string csv(kCsvHeader);
  csv += "\r\n";
  std::string why;
  for (int d = 1; d <= diet.days; ++d) {
    const std::string day = std::to_string(d);
    bool eaten = false;
    for (int m = 1; m <= 6; ++m) {
      for (const Entry& entry : diet.meals[d][m]) {
        eaten = true;
        const GivenForm portion = PortionForCsv(entry, foods.Find(entry.code, &why));
        csv += day + "," + std::string(suite::kMealNames[m]) + "," + CsvField(entry.code) + "," +
               CsvField(portion.amount) + "," + CsvField(portion.measure) + "," +
               CsvField(WrittenDescription(entry)) + "\r\n";
      }
    }
    if (!eaten) csv += day + "\r\n";
  }
  return csv;
}

std::string CsvProblem::Sentence() const {
  std::string sentence = "line " + std::to_string(line);
  if (!field.empty()) sentence += ", " + field;
  return sentence + ": " + what;
}

namespace {

struct FieldProblem {
  std::string field, what;
};

bool IsHeader(const std::vector<std::string>& fields) {
  if (fields.size() != kFieldCount) return false;
  for (size_t i = 0; i < kFieldCount; ++i) {
    std::string name(rt::Trimmed(fields[i]));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != kFields[i]) return false;
  }
  return true;
}

// The day of a row's first field: 1 to 10.
std::optional<FieldProblem> ReadDay(std::string_view field, int* day) {
  const std::string_view text = rt::Trimmed(field);
  *day = rt::DigitsValue(text, 2).value_or(0);
  if (*day >= 1 && *day <= kMaxDays) return std::nullopt;
  std::string problem;
  const auto cp437 = Cp437Field(text, &problem);
  return FieldProblem{"day", (cp437 ? Quoted(*cp437) : "the text") + " is not a day from 1 to 10"};
}

// The entry of a row's code, amount, measure and description.
std::optional<FieldProblem> ReadEntry(const std::vector<std::string>& fields, FoodBook& foods,
                                      Entry* entry, bool* commas_replaced) {
  std::string problem;
  const auto code = Cp437Field(rt::Trimmed(fields[2]), &problem);
  if (!code) return FieldProblem{"code", "the code " + problem};
  std::string why;
  const Food* food = foods.Find(*code, &why);
  if (food == nullptr) return FieldProblem{"code", Quoted(*code) + ": " + why};
  entry->code = *code;

  const auto amount = TextOfField(fields[3], &problem);
  if (!amount) return FieldProblem{"amount", problem};
  const auto measure = TextOfField(fields[4], &problem);
  if (!measure) return FieldProblem{"measure", problem};
  const auto description = TextOfField(fields[5], &problem);
  if (!description) return FieldProblem{"description", problem};

  TakenPortion portion = TakePortion(*amount, *measure, *food);
  if (!portion.problem.empty()) return FieldProblem{portion.field, portion.problem};
  TakenDescription taken = TakeDescription(*description, portion.given.size() < kGivenWidth);
  if (!taken.problem.empty()) return FieldProblem{"description", taken.problem};
  *commas_replaced = taken.replaced;
  entry->amount = std::move(portion.amount);
  entry->measure = std::move(portion.measure);
  entry->given = std::move(portion.given);
  entry->description = description->empty() ? std::string(food->Name()) : std::move(taken.text);
  entry->commas = taken.commas;

  if (!PreviewEntry(*entry, *food, foods.ratios()).finite) {
    return FieldProblem{"amount", Quoted(*amount) + " of " + Quoted(*measure) +
                                      " counts as more than a total can hold"};
  }
  return std::nullopt;
}

// One row into the diet: a day alone, or an entry of a meal of a day.
// `first_line[d]`: the line day d was first seen on, 0 for none.
std::optional<FieldProblem> ReadRow(const std::vector<std::string>& fields, long line_number,
                                    FoodBook& foods, CsvDiet& read,
                                    std::array<long, kMaxDays + 1>& first_line) {
  Diet& diet = read.diet;
  const bool day_alone =
      fields.size() == 1 ||
      (fields.size() == kFieldCount &&
       std::all_of(fields.begin() + 1, fields.end(),
                   [](const std::string& f) { return rt::Trimmed(f).empty(); }));
  if (fields.size() != kFieldCount && !day_alone) {
    return FieldProblem{"", std::to_string(fields.size()) + " fields, where the header has " +
                                std::to_string(kFieldCount)};
  }
  int day = 0;
  if (std::optional<FieldProblem> problem = ReadDay(fields[0], &day)) return problem;
  if (first_line[day] == 0) first_line[day] = line_number;
  diet.days = std::max(diet.days, day);
  if (day_alone) return std::nullopt;

  const int meal = MealOfName(fields[1]);
  if (meal == 0) {
    std::string problem;
    const auto text = Cp437Field(rt::Trimmed(fields[1]), &problem);
    return FieldProblem{"meal", (text ? Quoted(*text) : "the text") + " is not a meal (" +
                                    kMealNamesTaken + ")"};
  }
  std::vector<Entry>& entries = diet.meals[day][meal];
  if (entries.size() >= kMaxMealEntries) {
    return FieldProblem{"meal", "a 16th entry at " + std::string(suite::kMealNames[meal]) +
                                    " of day " + std::to_string(day) +
                                    ", where a meal holds at most 15"};
  }
  Entry entry;
  bool replaced = false;
  if (std::optional<FieldProblem> problem = ReadEntry(fields, foods, &entry, &replaced)) {
    return problem;
  }
  if (replaced) {
    (entry.commas ? read.commas_given_back : read.commas_kept).push_back(line_number);
  }
  entries.push_back(std::move(entry));
  return std::nullopt;
}

// Every day up to the last is recorded: a day left out would count as a
// day with nothing eaten without saying so. `first_line[d]`: the line day d
// was first seen on, 0 for none.
std::optional<CsvProblem> MissingDay(const std::array<long, kMaxDays + 1>& first_line, int days) {
  for (int d = 1; d < days; ++d) {
    if (first_line[d] != 0) continue;
    long later = 0;
    for (int e = d + 1; e <= days; ++e) {
      if (first_line[e] != 0 && (later == 0 || first_line[e] < later)) later = first_line[e];
    }
    return CsvProblem{later, "day",
                      "no row holds day " + std::to_string(d) +
                          ", which comes before it (a day with nothing eaten is a row of the day "
                          "alone)"};
  }
  return std::nullopt;
}

}  // namespace

CsvDiet ReadDietCsv(std::string_view csv, FoodBook& foods) {
  CsvDiet read;
  const auto refuse = [&read](long line, std::string_view field, std::string what) {
    read = CsvDiet();
    read.refusal = CsvProblem{line, std::string(field), std::move(what)};
    return read;
  };
  std::array<long, kMaxDays + 1> first_line{};
  bool header_seen = false;
  std::vector<std::string> fields;
  CsvLines lines(csv);
  bool closed = true;
  while (lines.Next(&fields, &closed)) {
    const long line_number = lines.line();
    if (!closed) return refuse(line_number, "", "a quoted field is not closed");

    if (!header_seen) {
      header_seen = true;
      if (!IsHeader(fields)) {
        return refuse(line_number, "",
                      "the header is not " + std::string(kCsvHeader) + " (these six columns)");
      }
      continue;
    }
    if (AllEmpty(fields)) continue;
    if (std::optional<FieldProblem> problem = ReadRow(fields, line_number, foods, read, first_line)) {
      return refuse(line_number, problem->field, problem->what);
    }
  }
  if (!header_seen) return refuse(1, "", "there is no header (" + std::string(kCsvHeader) + ")");
  if (const auto missing = MissingDay(first_line, read.diet.days)) {
    return refuse(missing->line, missing->field, missing->what);
  }
  return read;
}

}  // namespace dietrecord
