#include "dietrecord/diet_csv.h"

#include <algorithm>
#include <cstdio>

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
  const std::string utf8 = rt::Utf8OfCp437(cp437_text);
  if (utf8.find('"') == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The fields of one line; false for a quote that is not closed.
bool SplitLine(std::string_view line, std::vector<std::string>* fields) {
  fields->clear();
  size_t at = 0;
  for (;;) {
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        if (at >= line.size()) return false;
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += line[at++];
      }
      // What follows the closing quote up to the comma belongs to the field.
      const size_t comma = line.find(',', at);
      field += line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
      at = comma;
    } else {
      const size_t comma = line.find(',', at);
      field = line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
      at = comma;
    }
    fields->push_back(std::move(field));
    if (at == std::string_view::npos) return true;
    ++at;
  }
}

bool AllEmpty(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return rt::Trimmed(f).empty(); });
}

// "U+2603" for the UTF-8 of one character.
std::string CodePointOf(std::string_view utf8) {
  char32_t code = static_cast<unsigned char>(utf8[0]);
  const size_t length = utf8.size();
  if (length > 1) code &= 0xFFu >> (length + 1);
  for (size_t i = 1; i < length; ++i) code = code << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
  char room[16];
  std::snprintf(room, sizeof(room), "U+%04X", static_cast<unsigned>(code));
  return room;
}

// The code page 437 text of a field, or the problem with it.
std::optional<std::string> Cp437Field(std::string_view utf8, std::string* problem) {
  rt::Cp437Text text = rt::Cp437OfUtf8(utf8);
  using Trouble = rt::Cp437Text::Trouble;
  switch (text.trouble) {
    case Trouble::kNone:
      return std::move(text.text);
    case Trouble::kNotUtf8:
      *problem = "is not UTF-8 text";
      break;
    case Trouble::kControl:
      *problem = "holds a control character";
      break;
    case Trouble::kLacking:
      *problem = "holds a character that code page 437 lacks (" + CodePointOf(text.character) + ")";
      break;
  }
  return std::nullopt;
}

}  // namespace

std::string DietCsv(const Diet& diet) {
  std::string csv(kCsvHeader);
  csv += "\r\n";
  for (int d = 1; d <= diet.days; ++d) {
    const std::string day = std::to_string(d);
    bool eaten = false;
    for (int m = 1; m <= 6; ++m) {
      for (const Entry& entry : diet.meals[d][m]) {
        eaten = true;
        csv += day + "," + std::string(suite::kMealNames[m]) + "," + CsvField(entry.code) + "," +
               CsvField(entry.amount) + "," + CsvField(entry.measure) + "," +
               CsvField(entry.description) + "\r\n";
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

CsvDiet ReadDietCsv(std::string_view csv, FoodBook& foods) {
  CsvDiet read;
  const auto refuse = [&read](long line, std::string_view field, std::string what) {
    read.refusal = CsvProblem{line, std::string(field), std::move(what)};
    read.diet = Diet();
    read.warnings.clear();
    return read;
  };
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);

  // The line each day was first seen on, and whether it was.
  std::array<long, kMaxDays + 1> first_line{};
  bool header_seen = false;
  std::vector<std::string> fields;
  long line_number = 0;
  size_t at = 0;
  while (at < csv.size()) {
    size_t end = csv.find('\n', at);
    if (end == std::string_view::npos) end = csv.size();
    std::string_view line = csv.substr(at, end - at);
    at = end + 1;
    ++line_number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (rt::Trimmed(line).empty()) continue;
    if (!SplitLine(line, &fields)) return refuse(line_number, "", "a quoted field is not closed");

    if (!header_seen) {
      header_seen = true;
      bool header = fields.size() == kFieldCount;
      for (size_t i = 0; header && i < kFieldCount; ++i) {
        std::string name(rt::Trimmed(fields[i]));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        header = name == kFields[i];
      }
      if (!header) {
        return refuse(line_number, "",
                      "the header is not " + std::string(kCsvHeader) + " (these six columns)");
      }
      continue;
    }
    if (AllEmpty(fields)) continue;
    const bool day_alone =
        fields.size() == 1 ||
        (fields.size() == kFieldCount &&
         std::all_of(fields.begin() + 1, fields.end(),
                     [](const std::string& f) { return rt::Trimmed(f).empty(); }));
    if (fields.size() != kFieldCount && !day_alone) {
      return refuse(line_number, "",
                    std::to_string(fields.size()) + " fields, where the header has " +
                        std::to_string(kFieldCount));
    }

    const std::string_view day_text = rt::Trimmed(fields[0]);
    const int day = rt::DigitsValue(day_text, 2).value_or(0);
    if (day < 1 || day > kMaxDays) {
      std::string problem;
      const auto text = Cp437Field(day_text, &problem);
      return refuse(line_number, "day",
                    (text ? Quoted(*text) : "the text") + " is not a day from 1 to 10");
    }
    if (first_line[day] == 0) first_line[day] = line_number;
    read.diet.days = std::max(read.diet.days, day);
    if (day_alone) continue;

    const int meal = MealOfName(fields[1]);
    if (meal == 0) {
      std::string problem;
      const auto text = Cp437Field(rt::Trimmed(fields[1]), &problem);
      return refuse(line_number, "meal",
                    (text ? Quoted(*text) : "the text") + " is not a meal (" + kMealNamesTaken +
                        ")");
    }
    std::vector<Entry>& entries = read.diet.meals[day][meal];
    if (entries.size() >= kMaxMealEntries) {
      return refuse(line_number, "meal",
                    "a 16th entry at " + std::string(suite::kMealNames[meal]) + " of day " +
                        std::to_string(day) + ", where a meal holds at most 15");
    }

    Entry entry;
    std::string problem;
    const std::string_view code_text = rt::Trimmed(fields[2]);
    const auto code = Cp437Field(code_text, &problem);
    if (!code) return refuse(line_number, "code", "the code " + problem);
    std::string why;
    const Food* food = foods.Find(*code, &why);
    if (food == nullptr) return refuse(line_number, "code", Quoted(*code) + ": " + why);
    entry.code = *code;

    const struct {
      std::string_view name;
      std::string_view text;
      std::string* into;
      std::string (*problem_of)(std::string_view);
    } texts[] = {
        {"amount", fields[3], &entry.amount, AmountProblem},
        {"measure", fields[4], &entry.measure, MeasureProblem},
        {"description", fields[5], &entry.description, DescriptionProblem},
    };
    for (const auto& text : texts) {
      const auto converted = Cp437Field(WithoutTrailingBlanks(text.text), &problem);
      if (!converted) return refuse(line_number, text.name, "the text " + problem);
      problem = text.problem_of(*converted);
      if (!problem.empty()) return refuse(line_number, text.name, problem);
      *text.into = *converted;
    }
    if (entry.description.empty()) entry.description = std::string(food->Name());

    const EntryPreview preview = PreviewEntry(entry, *food, foods.ratios());
    if (!preview.finite) {
      return refuse(line_number, "amount",
                    Quoted(entry.amount) + " of " + Quoted(entry.measure) +
                        " counts as more than a total can hold");
    }
    if (!preview.surprise.empty()) {
      read.warnings.push_back("line " + std::to_string(line_number) + ": " + preview.surprise);
    }
    entries.push_back(std::move(entry));
  }
  if (!header_seen) return refuse(1, "", "there is no header (" + std::string(kCsvHeader) + ")");
  // Every day up to the last is recorded: a day left out would count as a
  // day with nothing eaten without saying so.
  for (int d = 1; d < read.diet.days; ++d) {
    if (first_line[d] != 0) continue;
    long later = 0;
    for (int e = d + 1; e <= read.diet.days; ++e) {
      if (first_line[e] != 0 && (later == 0 || first_line[e] < later)) later = first_line[e];
    }
    return refuse(later, "day",
                  "no row holds day " + std::to_string(d) +
                      ", which comes before it (a day with nothing eaten is a row of the day "
                      "alone)");
  }
  return read;
}

}  // namespace dietrecord
