#include "dietrecord/own_foods.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "dietrecord/csv_fields.h"
#include "dietrecord/diet.h"
#include "dietrecord/entry_rules.h"
#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/data_commit.h"
#include "suite/diet_record.h"
#include "suite/nutrient_totals.h"
#include "suite/nutrients.h"
#include "suite/portion.h"

namespace dietrecord {

namespace {

constexpr std::string_view kOwnBlock = "aNEW#\\700";
constexpr std::string_view kOwnLock = "aNEW#\\700\\.dietrecord.lock";
constexpr std::string_view kOwnCommitRecord = "aNEW#\\700\\.dietrecord.commit";
constexpr int kCrudeFibre = 6;

constexpr size_t kNameWidth = 35;
constexpr size_t kServingWidth = 12;

// A food file's name: the code's 1 to 3 digits.
bool IsFoodFileName(std::string_view name) {
  return rt::DigitsValue(name, 3).has_value();
}

std::string PaddedTo(std::string_view text, size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}

std::string RightIn(std::string_view text, size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + std::string(text);
}

// What is wrong with a record about to be written, as the database's
// generator checks its own.
std::string RecordProblem(std::string_view record) {
  if (record.size() != suite::kFullFoodRecord) return "it is not 228 characters long";
  for (const char c : record) {
    if (c == ',') return "it holds a comma";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "it holds a control character";
  }
  for (const size_t column : {36, 49, 55, 61}) {
    if (record[column - 1] != ' ') return "column " + std::to_string(column) + " is not blank";
  }
  for (int field = 0; field < suite::kFoodFieldCount; ++field) {
    const size_t at = suite::kFirstFieldAt + 6 * static_cast<size_t>(field);
    if (field > 0 && record[at - 1] != ' ') return "a field is not set apart by a blank";
    const std::string_view text = rt::Trimmed(record.substr(at, 5));
    if (text.empty() || NumberLength(text) != text.size()) return "a field holds no number";
  }
  return {};
}

// A text column of an own food: code page 437, within its width, no comma.
std::optional<std::string> NameLike(std::string_view utf8, size_t width, std::string* problem) {
  std::optional<std::string> text = TextOfField(utf8, problem);
  if (!text) return std::nullopt;
  *text = std::string(rt::Trimmed(*text));
  if (text->size() > width) {
    *problem = Quoted(*text) + " is longer than " + std::to_string(width) + " characters";
  } else if (text->find(',') != std::string::npos) {
    *problem = Quoted(*text) + " holds a comma, which would end the food's record there";
  } else {
    return text;
  }
  return std::nullopt;
}

// A figure of a food: a number of at least 0 that fits a field.
std::optional<double> Figure(std::string_view utf8, std::string* problem) {
  const std::string_view typed = rt::Trimmed(utf8);
  if (typed.empty()) return 0.0;
  std::string cp437 = std::string(typed);
  const std::optional<std::string> number = ReadNumber(cp437, problem);
  if (!number) {
    *problem = Quoted(cp437) + *problem;
    return std::nullopt;
  }
  const double value = rt::TextValue(*number);
  if (!(value >= 0) || !FieldText(value)) {
    *problem = Quoted(cp437) + " is not a number from 0 to 99999";
    return std::nullopt;
  }
  return value;
}

// The columns of an own foods CSV: for each, the FoodField it feeds (-1 the
// name, -2 the serving, 0 the grams).
std::optional<std::vector<int>> OwnFoodColumns(const std::vector<std::string>& header,
                                               std::string* problem) {
  std::vector<int> columns;
  std::array<bool, suite::kFoodFieldCount> seen{};
  for (size_t i = 0; i < header.size(); ++i) {
    std::string name(rt::Trimmed(header[i]));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (i < 3) {
      if (name != std::array<const char*, 3>{"NAME", "SERVING", "GRAMS"}[i]) break;
      columns.push_back(i == 0 ? -1 : i == 1 ? -2 : 0);
      continue;
    }
    int field = name == "FIBE" ? kCrudeFibre : -3;
    for (int n = 0; n < suite::kNutrientCount; ++n) {
      if (name == suite::kNutrientNames[n]) field = suite::FoodFieldOf(n);
    }
    if (field == -3) {
      *problem = Quoted(std::string(rt::Trimmed(header[i]))) +
                 " is none of the nutrient codes (WATE, CALO, PROT, FAT, CARB, FIBE, CALC, ...)";
      return std::nullopt;
    }
    if (seen[static_cast<size_t>(field)]) {
      *problem = name + " stands twice in the header";
      return std::nullopt;
    }
    seen[static_cast<size_t>(field)] = true;
    columns.push_back(field);
  }
  if (columns.size() < 3) {
    *problem = "the header does not start " + std::string(kOwnFoodsHeader);
    return std::nullopt;
  }
  return columns;
}

// One row of an own foods CSV.
std::optional<OwnFood> OwnFoodOfRow(const std::vector<std::string>& row,
                                    const std::vector<std::string>& header,
                                    const std::vector<int>& columns, CsvProblem* refusal) {
  OwnFood food;
  food.serving = "1 serving";
  std::string problem;
  for (size_t i = 0; i < columns.size(); ++i) {
    refusal->field = std::string(rt::Trimmed(header[i]));
    if (columns[i] < 0) {
      const std::optional<std::string> text =
          NameLike(row[i], columns[i] == -1 ? kNameWidth : kServingWidth, &problem);
      if (!text) break;
      if (columns[i] == -1) food.name = *text;
      if (columns[i] == -2 && !text->empty()) food.serving = *text;
      continue;
    }
    const std::optional<double> figure = Figure(row[i], &problem);
    if (!figure) break;
    food.fields[static_cast<size_t>(columns[i])] = *figure;
  }
  if (problem.empty() && food.name.empty()) {
    refusal->field = "name";
    problem = "a food needs a name";
  }
  if (problem.empty() && !(food.fields[0] > 0)) {
    refusal->field = "grams";
    problem = "a serving weighs more than 0 g";
  }
  if (!problem.empty()) {
    refusal->what = problem;
    return std::nullopt;
  }
  return food;
}

}  // namespace

std::optional<std::string> FieldText(double value) {
  if (!(value >= 0) || value >= 99999.5) return std::nullopt;
  char room[32];
  std::string text;
  for (int decimals = 4; decimals >= 0; --decimals) {
    std::snprintf(room, sizeof(room), "%.*f", decimals, value);
    text = room;
    if (text.starts_with("0.")) text.erase(0, 1);
    if (text.size() <= 5) break;
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text.starts_with('.') && text.size() < 5) text.insert(0, 1, '0');
  return text.empty() ? "0" : text;
}

std::optional<std::string> OwnFoodRecord(const OwnFood& food, std::string* problem) {
  std::string record = PaddedTo(food.name, kNameWidth) + " " + PaddedTo(food.serving, kServingWidth) +
                       " " + RightIn(kOwnMark, 5) + " " + RightIn("0", 5);
  for (const double value : food.fields) {
    const std::optional<std::string> text = FieldText(value);
    if (!text) {
      *problem = "a figure of " + Quoted(food.name) + " is not from 0 to 99999";
      return std::nullopt;
    }
    record += " " + RightIn(*text, 5);
  }
  if (std::string why = RecordProblem(record); !why.empty()) {
    *problem = "the food record of " + Quoted(food.name) + " is not sound: " + why;
    return std::nullopt;
  }
  return record;
}

OwnFoods ReadOwnFoodsCsv(std::string_view csv) {
  OwnFoods read;
  const auto refuse = [&read](CsvProblem problem) {
    read.foods.clear();
    read.refusal = std::move(problem);
    return read;
  };
  CsvLines lines(csv);
  std::vector<std::string> header, row;
  std::vector<int> columns;
  bool closed = true;
  while (lines.Next(&row, &closed)) {
    if (!closed) return refuse({lines.line(), "", "a quoted field is not closed"});
    std::string problem;
    if (header.empty()) {
      header = row;
      const std::optional<std::vector<int>> found = OwnFoodColumns(header, &problem);
      if (!found) return refuse({lines.line(), "", problem});
      columns = *found;
      continue;
    }
    if (AllEmpty(row)) continue;
    if (row.size() != header.size()) {
      return refuse({lines.line(), "", std::to_string(row.size()) + " fields, where the header has " +
                                           std::to_string(header.size())});
    }
    CsvProblem refusal{lines.line(), "", ""};
    std::optional<OwnFood> food = OwnFoodOfRow(row, header, columns, &refusal);
    if (!food) return refuse(refusal);
    if (!OwnFoodRecord(*food, &problem)) return refuse({lines.line(), "", problem});
    read.foods.push_back(std::move(*food));
  }
  if (header.empty()) return refuse({1, "", "there is no header (" + std::string(kOwnFoodsHeader) + ")"});
  if (read.foods.empty()) return refuse({lines.line(), "", "the file holds no food"});
  return read;
}

OwnFoods ReadRecipeCsv(std::string_view csv, FoodBook& foods, std::string_view name,
                       double servings) {
  OwnFoods read;
  const auto refuse = [&read](CsvProblem problem) {
    read.foods.clear();
    read.refusal = std::move(problem);
    return read;
  };
  OwnFood recipe;
  recipe.serving = "1 serving";
  std::string problem;
  const std::optional<std::string> recipe_name = NameLike(name, kNameWidth, &problem);
  if (!recipe_name || recipe_name->empty()) {
    return refuse({0, "--name", recipe_name ? "a recipe needs a name" : problem});
  }
  recipe.name = *recipe_name;
  // The ingredients as the analysis counts a meal of them: their portions
  // and their sums, each through the analysis's own code.
  suite::NutrientTotals totals;
  double grams = 0, fibre = 0;
  CsvLines lines(csv);
  std::vector<std::string> row;
  bool header_seen = false, closed = true;
  int ingredients = 0;
  while (lines.Next(&row, &closed)) {
    if (!closed) return refuse({lines.line(), "", "a quoted field is not closed"});
    if (!header_seen) {
      header_seen = true;
      std::string text;
      for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + std::string(rt::Trimmed(row[i]));
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (text != kRecipeHeader) {
        return refuse({lines.line(), "", "the header is not " + std::string(kRecipeHeader)});
      }
      continue;
    }
    if (AllEmpty(row)) continue;
    if (row.size() != 3) {
      return refuse({lines.line(), "", std::to_string(row.size()) + " fields, where the header has 3"});
    }
    std::string why;
    const auto code = Cp437Field(rt::Trimmed(row[0]), &problem);
    const Food* food = code ? foods.Find(*code, &why) : nullptr;
    if (food == nullptr) {
      return refuse({lines.line(), "code", code ? Quoted(*code) + ": " + why : "the code " + problem});
    }
    const auto amount = TextOfField(row[1], &problem);
    if (!amount) return refuse({lines.line(), "amount", problem});
    const auto measure = TextOfField(row[2], &problem);
    if (!measure) return refuse({lines.line(), "measure", problem});
    const TakenPortion portion = TakePortion(*amount, *measure, *food);
    if (!portion.problem.empty()) return refuse({lines.line(), portion.field, portion.problem});
    Entry entry;
    entry.code = food->code;
    entry.amount = portion.amount;
    entry.measure = portion.measure;
    suite::Portion counted;
    suite::PortionOf(EntryText(entry), food->composition, foods.ratios(), counted);
    suite::AccumulateEntry(1, 1, food->composition, counted, totals);
    const double factor = counted.portion_factor;
    grams += factor * static_cast<float>(rt::TextValue(food->composition.food_field(0)));
    fibre += factor * static_cast<float>(rt::TextValue(food->composition.food_field(kCrudeFibre)));
    ++ingredients;
  }
  if (!header_seen) return refuse({1, "", "there is no header (" + std::string(kRecipeHeader) + ")"});
  if (ingredients == 0) return refuse({lines.line(), "", "the recipe holds no ingredient"});
  recipe.fields[0] = grams / servings;
  recipe.fields[kCrudeFibre] = fibre / servings;
  for (int n = 0; n < suite::kNutrientCount; ++n) {
    recipe.fields[static_cast<size_t>(suite::FoodFieldOf(n))] =
        totals.meal_totals[static_cast<size_t>(n)][1][1].value() / servings;
  }
  if (!(recipe.fields[0] > 0)) return refuse({0, "", "the ingredients weigh 0 g"});
  if (!OwnFoodRecord(recipe, &problem)) return refuse({0, "", problem});
  read.foods.push_back(std::move(recipe));
  return read;
}

std::vector<std::string> AddOwnFoods(rt::Files& files, const std::vector<OwnFood>& foods,
                                     const std::function<void()>& on_wait) {
  rt::FileSystem& fs = files.fs();
  const std::string block_path(kOwnBlock);
  rt::FileInfo info;
  std::string database, block;
  if (rt::ResolveDosPath(fs, files.root(), suite::kFoodDatabase, &database) != 0 ||
      fs.Stat(database, &info) != 0 || !info.is_directory) {
    rt::Fail("cannot add own foods to", std::string(suite::kFoodDatabase),
             "the suite has no food database; nothing was changed");
  }
  // The block of own foods, made where the database lacks it.
  if (int error = rt::ResolveDosPath(fs, files.root(), kOwnBlock, &block)) {
    rt::Fail("cannot add own foods to", block_path, rt::CauseOf(error));
  }
  if (fs.Stat(block, &info) != 0) {
    if (int error = fs.MakeDirectory(block)) rt::Fail("cannot make", block_path, rt::CauseOf(error));
    if (int error = fs.SyncDirectory(database)) {
      rt::Fail("cannot write", std::string(suite::kFoodDatabase), rt::CauseOf(error));
    }
  } else if (!info.is_directory) {
    rt::Fail("cannot add own foods to", block_path, "it is not a folder; nothing was changed");
  }
  files.file_set().GuardCommits(kOwnLock, kOwnCommitRecord, IsFoodFileName, on_wait);
  std::vector<std::string> codes;
  for (int code = kFirstOwnCode; code <= kLastOwnCode && codes.size() < foods.size(); ++code) {
    std::string host;
    if (rt::ResolveDosPath(fs, files.root(), block_path + "\\" + std::to_string(code), &host) == 0 &&
        fs.Stat(host, &info) == ENOENT) {
      codes.push_back(std::to_string(code));
    }
  }
  if (codes.size() < foods.size()) {
    files.file_set().ReleaseGuard();
    rt::Fail("cannot add own foods to", block_path,
             codes.empty() ? "every code of 651 to 700 holds a food already; nothing was changed"
                           : "only " + std::to_string(codes.size()) +
                                 (codes.size() == 1 ? " of the codes 651 to 700 is free, for "
                                                    : " of the codes 651 to 700 are free, for ") +
                                 std::to_string(foods.size()) + " foods; nothing was changed");
  }
  files.file_set().HoldOutputs();
  std::string problem;
  for (size_t i = 0; i < foods.size(); ++i) {
    const std::optional<std::string> record = OwnFoodRecord(foods[i], &problem);
    if (!record) rt::Fail("cannot write", block_path + "\\" + codes[i], problem);
    files.OpenFile(block_path + "\\" + codes[i], 1, rt::Files::Mode::kOutput);
    files.PrintLine(*record, 1);
    files.CloseFile(1);
  }
  files.file_set().CommitOutputs();
  return codes;
}

namespace {

// The day entry file of the data directory whose entries use the food of
// `code` (as a file name: its text), or empty for none.
std::string RecordUsing(rt::FileSystem& fs, const std::string& root, std::string_view code) {
  std::string data;
  std::vector<rt::FileInfo> names;
  if (rt::ResolveDosPath(fs, root, "MORVADEX", &data) != 0 || fs.ListNames(data, &names) != 0) {
    return {};
  }
  for (const rt::FileInfo& name : names) {
    if (name.is_directory || !suite::IsDietRecordDayFile(name.name)) continue;
    const size_t letter = name.name.find_last_not_of("0123456789");
    if (letter == std::string::npos || (name.name[letter] != 'E' && name.name[letter] != 'e')) continue;
    std::string entries;
    if (int error = fs.ReadAll(data + "/" + name.name, &entries)) {
      rt::Fail("cannot read", "MORVADEX\\" + name.name, rt::CauseOf(error));
    }
    for (size_t at = 0; at < entries.size();) {
      size_t end = entries.find('\n', at);
      if (end == std::string::npos) end = entries.size();
      const std::string_view line = std::string_view(entries).substr(at, end - at);
      at = end + 1;
      std::string used = suite::StripLeadingBlanks(suite::Columns(line, 61, 3));
      while (!used.empty() && used.back() == ' ') used.pop_back();
      if (used == code) return "MORVADEX\\" + name.name;
    }
  }
  return {};
}

}  // namespace

std::string RemoveOwnFood(rt::FileSystem& fs, const std::string& root, std::string_view code,
                          const std::function<void()>& on_wait) {
  rt::Files files(fs, root);
  FoodBook book(files);
  std::string why;
  const Food* food = book.Find(code, &why);
  if (food == nullptr) rt::Fail("cannot remove the own food", std::string(code), why);
  if (!food->Own()) {
    rt::Fail("cannot remove the food", std::string(code),
             "it is a food of the database, not an own food; nothing was changed");
  }
  // No record may use it: looked for under the data directory's lock, held
  // until the food is gone, so that no save takes it meanwhile.
  rt::Files data(fs, root);
  suite::GuardDataDirectory(data.file_set(), on_wait);
  if (const std::string record = RecordUsing(fs, root, food->code); !record.empty()) {
    rt::Fail("cannot remove the own food", std::string(code),
             "the diet record " + record + " uses it; nothing was changed");
  }
  files.file_set().GuardCommits(kOwnLock, kOwnCommitRecord, IsFoodFileName, on_wait);
  const std::string dos_path =
      std::string(suite::kFoodDatabase) + "\\" + food->composition.food_block + "\\" + food->code;
  std::string host;
  if (int error = rt::ResolveDosPath(fs, root, dos_path, &host)) {
    rt::Fail("cannot remove", dos_path, rt::CauseOf(error));
  }
  if (int error = fs.Remove(host)) rt::Fail("cannot remove", dos_path, rt::CauseOf(error));
  if (int error = fs.SyncDirectory(host.substr(0, host.rfind('/')))) {
    rt::Fail("cannot write", dos_path, rt::CauseOf(error));
  }
  files.file_set().ReleaseGuard();
  data.file_set().ReleaseGuard();
  return std::string(food->Name());
}

}  // namespace dietrecord
