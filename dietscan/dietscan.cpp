#include "dietscan/dietscan.h"

#include <string>

#include "dietscan/serving_weight_table.h"
#include "runtime/failure.h"
#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"

namespace dietscan {

namespace {

using rt::NearestWhole;
using rt::NumberText;
using rt::SubText;
using rt::Text;
using rt::TextLength;
using rt::TextValue;

constexpr auto kInput = rt::Files::Mode::kInput;
constexpr auto kOutput = rt::Files::Mode::kOutput;

// Household measures and the nominal grams that replace them.
struct NamedMeasure {
  std::string_view name, grams;
};
constexpr std::array<NamedMeasure, 5> kNamedMeasures = {{
    {"a teaspoon", "4.725"},
    {"a tablespoon", "14.175"},
    {"a cup", "226.8"},
    {"an ounce", "28.35"},
    {"a gram", "1"},
}};

// The characters from column `column` (from 1), at most `width` of them, as
// SubText gives them, without a copy.
std::string_view FieldOf(std::string_view text, long column, long width) {
  if (width < 1 || column > TextLength(text)) return {};
  if (column < 1) column = 1;
  return text.substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
}

// Subscript of a table cell: the nearest whole number of a counter.
int Cell(float value) { return static_cast<int>(NearestWhole(value)); }

// A count as the messages show it: its number text without the leading blank.
Text CountText(float value) {
  Text text = NumberText(value);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

DietScan::DietScan(rt::Runtime& runtime, RatioTable ratios) : rt_(runtime), ratios_(ratios) {}

void DietScan::Run() {
  // One run at a time replaces the results in the data directory, and a
  // replacement that an earlier run left half done is finished first.
  rt_.files.GuardCommits(kLockFile, kCommitRecord, [this] {
    rt_.screen.PrintLine(kWaitingForLock);
    rt_.screen.Sync();
  });
  ApplyColourSetting();
  ReadUserNumber();
  LoadDietRecords();
  rt_.screen.ClearScreen();
  ConvertNutrientTexts();
  ComputeAverages();
  WriteResultFiles();
  FinishRun();
}

void DietScan::RefuseRun(const std::string& message) {
  rt_.screen.PrintLine(message);
  rt::Refuse(message);
}

// ---------------------------------------------------------------- start-up

void DietScan::ApplyColourSetting() {
  rt_.files.OpenFile("xcolor", 1, kInput);
  const Text flag = rt_.files.ReadTextField(1);
  rt_.files.CloseFile(1);
  if (flag == "Y") rt_.screen.SetColor(7, 1);
}

void DietScan::ReadUserNumber() {
  rt_.screen.ClearScreen();
  rt_.files.OpenFile("tempstor\\ssn", 1, kInput);
  user_ssn_ = rt_.files.ReadTextField(1);
  rt_.files.CloseFile(1);
  const double v = TextValue(user_ssn_);
  if (v < 1 || v > 999999999) RefuseRun(std::string(kImpossibleNumber));
}

void DietScan::FinishRun() {
  rt_.screen.ClearScreen();
  rt_.screen.PrintLine(kCompleted);
  rt::EndProgram(0);
}

// ------------------------------------------------------- diet record files

Text DietScan::UserFileStemOf(std::string_view user_ssn) {
  return "MORVADEX\\" + SubText(user_ssn, 1, 8) + "." + SubText(user_ssn, 9, 1);
}

Text DietScan::DayText(float day) {
  Text text = NumberText(day);
  if (SubText(text, 1, 1) == " ") text = SubText(text, 2);
  return text;
}

void DietScan::LoadDietRecords() {
  user_file_stem_ = UserFileStemOf(user_ssn_);

  rt_.files.OpenFile(user_file_stem_ + "G", 1, kInput);
  day_count_ = static_cast<float>(rt_.files.ReadNumberField(1));
  rt_.files.CloseFile(1);
  // The day loop runs while the day is not above the count, so a count of
  // 11 or more would reach a day the tables do not hold.
  if (day_count_ >= kMaxDays + 1) {
    RefuseRun("The diet record holds " + CountText(day_count_) + " days, more than " +
              std::to_string(kMaxDays) + ".  The program is aborted.");
  }

  const float days = day_count_;
  for (float d = 1; d <= days; d = d + 1) {
    rt_.files.OpenFile(user_file_stem_ + "F" + DayText(d), 1, kInput);
    for (int m = 1; m <= 6; ++m) {
      meal_entry_count_[m][Cell(d)] = static_cast<float>(rt_.files.ReadNumberField(1));
    }
    rt_.files.CloseFile(1);
  }
  // Every count is checked before the first entry file is opened, so a
  // refused record reads no entry at all.
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      const float count = meal_entry_count_[m][Cell(d)];
      if (count >= kMaxMealEntries + 1) {
        RefuseRun("Day " + DayText(d) + " holds " + CountText(count) + " entries at " +
                  std::string(kMealNames[m]) + ", more than " + std::to_string(kMaxMealEntries) +
                  ".  The program is aborted.");
      }
    }
  }

  for (float d = 1; d <= days; d = d + 1) {
    rt_.files.OpenFile(user_file_stem_ + "E" + DayText(d), 1, kInput);
    for (int m = 1; m <= 6; ++m) {
      const float entries = meal_entry_count_[m][Cell(d)];
      for (float e = 1; e <= entries; e = e + 1) {
        diet_entry_table_[m][Cell(d)][Cell(e)] = rt_.files.ReadTextField(1);
      }
    }
    rt_.files.CloseFile(1);
  }

  ListDiet();
}

// ------------------------------------------------------------ diet listing

void DietScan::ListDiet() {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  const float days = day_count_;
  for (current_day_ = 1; current_day_ <= days; current_day_ = current_day_ + 1) {
    screen.ClearScreen();
    screen.Locate(1, 1);
    screen.PrintLine("DAY");
    screen.Locate(1, 5);
    screen.PrintLine("MEAL");
    screen.Locate(1, 11);
    screen.PrintLine("NO.");
    screen.Locate(1, 16);
    screen.PrintLine("FOOD DESCRIPTION");
    screen.Locate(1, 50);
    screen.PrintLine("AMT");
    screen.Locate(1, 55);
    screen.PrintLine("MEASURE");
    listing_row_ = 1;

    for (int m = 1; m <= 6; ++m) {
      const float entries = meal_entry_count_[m][Cell(current_day_)];
      for (meal_entry_number_ = 1; meal_entry_number_ <= entries;
           meal_entry_number_ = meal_entry_number_ + 1) {
        current_entry_ = diet_entry_table_[m][Cell(current_day_)][Cell(meal_entry_number_)];
        SplitDietEntry();
        listing_row_ = listing_row_ + 1;
        // Rows 2 to 25 hold 24 entries; later entries of the day share the
        // bottom row.
        const int row = listing_row_ > rt::Screen::kRows ? rt::Screen::kRows : Cell(listing_row_);
        screen.Locate(row, 2);
        screen.PrintNumberLine(current_day_);
        screen.Locate(row, 5);
        screen.PrintLine(kMealNames[m]);
        screen.Locate(row, 11);
        screen.PrintNumberLine(meal_entry_number_);
        screen.Locate(row, 16);
        screen.PrintLine(shown_description_);
        screen.Locate(row, 50);
        screen.PrintLine(shown_amount_);
        screen.Locate(row, 55);
        screen.PrintLine(shown_measure_);
        ShowFoodRecord();
      }
    }
    day_entry_number_ = 0;
  }
}

void DietScan::SplitDietEntry() {
  // Each field runs from its first column to the last non-blank one at or
  // before its scan start; a field with nothing to show is empty.
  const auto scan = [this](long first, long start) {
    const long length = TextLength(current_entry_);
    for (long c = start; c >= first; --c) {
      // A column past the end holds no blank.
      if (c > length || current_entry_[static_cast<size_t>(c - 1)] != ' ') {
        return SubText(current_entry_, first, c - first + 1);
      }
    }
    return Text();
  };
  shown_description_ = scan(1, 60);
  shown_amount_ = scan(81, 100);
  shown_measure_ = scan(101, TextLength(current_entry_));
}

// ----------------------------------------------------- food composition

Text DietScan::StripLeadingBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return Text(text.substr(first));
}

void DietScan::FoodBlockOf(std::string_view code) {
  if (TextValue(code) < 51) food_block_ = "50";
  for (int k = 2; k <= 14; ++k) {
    const double v = TextValue(code);
    if (v > 50.0 * (k - 1) && v < 50.0 * k + 1) food_block_ = std::to_string(50 * k);
  }
}

void DietScan::ShowFoodRecord() {
  food_code_ = StripLeadingBlanks(SubText(current_entry_, 61, 3));
  FoodBlockOf(food_code_);

  // The code keeps its trailing blanks as a value; the file name does not.
  Text file_name = food_code_;
  while (!file_name.empty() && file_name.back() == ' ') file_name.pop_back();
  const Text path = "aNEW#\\" + food_block_ + "\\" + file_name;
  rt_.files.OpenFile(path, 2, kInput);
  food_record_ = rt_.files.ReadTextField(2);
  rt_.files.CloseFile(2);

  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  screen.PrintLine(food_record_);
  // Each label and its field joined in one buffer that every line reuses.
  Text line;
  for (const FoodRecordField& field : kFoodRecordFields) {
    line.assign(field.label);
    line.append(FieldOf(food_record_, field.column, field.width));
    screen.PrintLine(line);
  }

  CutFoodFields();
  ConvertPortion();
}

void DietScan::CutFoodFields() {
  for (int i = 0; i < kFoodFieldCount; ++i) food_fields_[i] = SubText(food_record_, 62 + 6 * i, 5);
}

// ------------------------------------------------------ portion conversion

void DietScan::LookUpVolumeRatio(float n) {
  // Seventeen blocks of 36 numbers (the last of 7), each tried only under
  // its own condition; a fractional n just below a block's first number, or
  // between 252 and 253 or 504 and 505, finds no entry.
  const auto try_block = [this, n](int k) {
    const int size = k == 17 ? kServingWeightCount - 36 * 16 : 36;
    const float i = NearestWhole(static_cast<float>(n - static_cast<float>(36 * (k - 1))));
    if (i >= 1 && i <= size) volume_ratio_ = ratios_[36 * (k - 1) + Cell(i) - 1];
  };
  const auto from_block_start = [n](int k) { return n - static_cast<float>(36 * (k - 1)) >= 1; };
  const float above_half = n - 252.0f;

  if (n <= 252) try_block(1);
  for (int k = 2; k <= 7; ++k) {
    if (n <= 252 && from_block_start(k)) try_block(k);
  }
  if (above_half >= 1 && above_half <= 252) try_block(8);
  for (int k = 9; k <= 14; ++k) {
    if (above_half <= 252 && from_block_start(k)) try_block(k);
  }
  for (int k = 15; k <= 17; ++k) {
    if (from_block_start(k)) try_block(k);
  }
}

void DietScan::ConvertPortion() {
  const Text amount = SubText(current_entry_, 81, 20);
  Text measure = SubText(current_entry_, 101, 30);
  for (const NamedMeasure& named : kNamedMeasures) {
    if (measure == named.name) measure = named.grams;
  }

  bool in_servings = measure == "a standard serving" || measure == "a single item as sold";
  if (!in_servings) {
    LookUpVolumeRatio(static_cast<float>(TextValue(SubText(food_record_, 56, 5))));
    const float grams = static_cast<float>(TextValue(measure));
    const float servings = static_cast<float>(TextValue(amount));
    const float weight = static_cast<float>(TextValue(food_fields_[0]));
    // A serving of no weight cannot be scaled by grams: such a food counts
    // in servings, as one without a ratio does.
    if (volume_ratio_ != 0 && weight != 0) {
      const double factor = static_cast<double>(grams) /
                            (static_cast<double>(volume_ratio_) * static_cast<double>(weight)) *
                            static_cast<double>(servings);
      portion_factor_ = static_cast<float>(factor);
    } else {
      in_servings = true;
    }
  }
  if (in_servings) portion_factor_ = static_cast<float>(TextValue(amount));

  day_entry_number_ = day_entry_number_ + 1;
  const float n = day_entry_number_;
  const int day = Cell(current_day_);
  float before = 0;
  for (int k = 1; k <= 6; ++k) {
    const float through = before + meal_entry_count_[k][day];
    if (before < n && n <= through) AccumulateEntry(current_day_, static_cast<float>(k));
    before = through;
  }
}

// ---------------------------------------------------- nutrient accumulation

void DietScan::AccumulateEntry(float day, float meal) {
  const int d = Cell(day);
  const int m = Cell(meal);
  for (int j = 0; j < kNutrientCount; ++j) {
    const float value = static_cast<float>(TextValue(food_fields_[FoodFieldOf(j)]));
    const float amount = portion_factor_ * value;
    eamt_[j] = NumberText(amount);
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    const double sum = TextValue(accu_[j][d][m]) + TextValue(eamt_[j]);
    accu_[j][d][m] = NumberText(sum);
  }
}

// ----------------------------------------------------------------- averages

void DietScan::ConvertNutrientTexts() {
  const float days = day_count_;
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) {
        amnt_[j][Cell(d)][m] = static_cast<float>(TextValue(accu_[j][Cell(d)][m]));
      }
    }
  }
}

void DietScan::ComputeAverages() {
  const float days = day_count_;
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) msum_[j][m] = msum_[j][m] + amnt_[j][Cell(d)][m];
    }
  }
  // With no day analysed every sum is 0, and so is every average: the
  // division by a count below 1 is skipped rather than made.
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) mavg_[j][m] = days >= 1 ? msum_[j][m] / days : 0.0f;
  }
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) davg_[j] = mavg_[j][m] + davg_[j];
  }
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) dtot_[j][Cell(d)] = dtot_[j][Cell(d)] + amnt_[j][Cell(d)][m];
    }
  }
}

// ------------------------------------------------------------- result files

void DietScan::WriteResultFiles() {
  rt::Files& files = rt_.files;
  // The four files replace the old ones together, only once all are whole.
  files.HoldOutputs();

  files.OpenFile(UserFileStemOf(user_ssn_) + "H", 1, kOutput);
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(mavg_[j][m], 1);
  }
  files.CloseFile(1);

  files.OpenFile(UserFileStemOf(user_ssn_) + "L", 1, kOutput);
  for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(davg_[j], 1);
  files.CloseFile(1);

  files.OpenFile(UserFileStemOf(user_ssn_) + "M", 1, kOutput);
  const float days = day_count_;
  for (float d = 1; d <= days; d = d + 1) {
    for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(dtot_[j][Cell(d)], 1);
  }
  files.CloseFile(1);

  files.OpenFile(UserFileStemOf(user_ssn_) + "N", 1, kOutput);
  files.PrintNumberLine(day_count_, 1);
  files.CloseFile(1);

  files.CommitOutputs();
}

}  // namespace dietscan
