#pragma once
// DIETSCAN: the batch analysis of one user's recorded diet.
//
// One straight run, stage after stage, with no dialogue: the colour setting,
// the user number, the diet record files, the listing of every entry with its
// food record, portion and nutrient totals, the averages, the four result
// files and the completion message. The stages hand their data on through the
// tables of this class, each written by one stage and only read by later
// ones. Every screen, file and number operation goes through the run-time
// services, so a whole run works inside a test on a virtual screen.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "dietscan/nutrients.h"
#include "dietscan/serving_weight_table.h"
#include "runtime/program.h"
#include "runtime/text.h"

namespace dietscan {

// FoodFields: the weight (index 0) and the 27 nutrient fields, water to alcohol.
inline constexpr int kFoodFieldCount = 28;
// The FoodFields index that feeds each NutrientCode (crude fiber, index 6,
// is shown but never accumulated).
constexpr int FoodFieldOf(int nutrient) { return nutrient < CALC ? nutrient + 1 : nutrient + 2; }

// Table bounds: subscripts 0 to 10 for days and meals, 0 to 15 for entries.
inline constexpr int kTableSize = 11;
inline constexpr int kEntrySize = 16;
inline constexpr int kMaxDays = 10;
inline constexpr int kMaxMealEntries = 15;

inline constexpr std::string_view kImpossibleNumber =
    "The social security number retrieved is not possible.  The program is aborted.";
inline constexpr std::string_view kCompleted = "The diet analysis has been completed and recorded.";

// The lock that lets one run at a time replace the results, the record of a
// replacement in progress, and what the screen says while another run holds
// the lock. Both names begin with "." and are longer than 8.3: no DOS name of
// the suite is one, and the disk programs never list or copy them.
inline constexpr std::string_view kLockFile = "MORVADEX\\.dietscan.lock";
inline constexpr std::string_view kCommitRecord = "MORVADEX\\.dietscan.commit";
inline constexpr std::string_view kWaitingForLock =
    "Another diet analysis is recording its results.  Waiting for it to finish.";

class DietScan {
 public:
  template <class T>
  using ByDay = std::array<T, kTableSize>;
  template <class T>
  using ByDayMeal = std::array<std::array<T, kTableSize>, kTableSize>;  // [day][meal]
  template <class T>
  using ByNutrient = std::array<T, kNutrientCount>;

  using RatioTable = std::span<const float, kServingWeightCount>;

  // `ratios`: the VolumeRatio of every new number (the serving-weight table
  // unless a test hands in its own).
  explicit DietScan(rt::Runtime& runtime, RatioTable ratios = RatioTable(kServingWeightTable));

  // The whole run, steps 1 to 7. Ends through rt::EndProgram (completion) or
  // a Failure (a failing file operation; status 2 for refused input).
  void Run();

  // The stages, in the order of the run.
  void ApplyColourSetting();
  void ReadUserNumber();
  void LoadDietRecords();  // ends by calling ListDiet
  void ListDiet();
  void SplitDietEntry();
  void ShowFoodRecord();
  void CutFoodFields();
  void ConvertPortion();
  void AccumulateEntry(float day, float meal);
  void ConvertNutrientTexts();
  void ComputeAverages();
  void WriteResultFiles();
  void FinishRun();

  // Helpers with a result.
  static rt::Text DayText(float day);
  static rt::Text StripLeadingBlanks(std::string_view text);
  void FoodBlockOf(std::string_view code);  // sets FoodBlock or leaves it
  static rt::Text UserFileStemOf(std::string_view user_ssn);

  // Read access for tests and tools.
  const rt::Text& user_ssn() const { return user_ssn_; }
  const rt::Text& user_file_stem() const { return user_file_stem_; }
  float day_count() const { return day_count_; }
  // [meal 0..6][day 0..10]
  const std::array<ByDay<float>, 7>& meal_entry_count() const { return meal_entry_count_; }
  // [meal 0..6][day 0..10][entry 0..15]
  const std::array<ByDay<std::array<rt::Text, kEntrySize>>, 7>& diet_entry_table() const {
    return diet_entry_table_;
  }
  float current_day() const { return current_day_; }
  const rt::Text& current_entry() const { return current_entry_; }
  float meal_entry_number() const { return meal_entry_number_; }
  float listing_row() const { return listing_row_; }
  const rt::Text& shown_description() const { return shown_description_; }
  const rt::Text& shown_amount() const { return shown_amount_; }
  const rt::Text& shown_measure() const { return shown_measure_; }
  const rt::Text& food_code() const { return food_code_; }
  const rt::Text& food_block() const { return food_block_; }
  const rt::Text& food_record() const { return food_record_; }
  const std::array<rt::Text, kFoodFieldCount>& food_fields() const { return food_fields_; }
  float volume_ratio() const { return volume_ratio_; }
  float portion_factor() const { return portion_factor_; }
  float day_entry_number() const { return day_entry_number_; }
  const ByNutrient<ByDayMeal<rt::Text>>& accu() const { return accu_; }
  const ByNutrient<rt::Text>& eamt() const { return eamt_; }
  const ByNutrient<ByDayMeal<float>>& amnt() const { return amnt_; }
  const ByNutrient<ByDay<float>>& msum() const { return msum_; }  // [nutrient][meal]
  const ByNutrient<ByDay<float>>& mavg() const { return mavg_; }  // [nutrient][meal]
  const ByNutrient<float>& davg() const { return davg_; }
  const ByNutrient<ByDay<float>>& dtot() const { return dtot_; }  // [nutrient][day]

 private:
  // Ends the run with status 2: the message on the screen and standard error.
  [[noreturn]] void RefuseRun(const std::string& message);
  // Finds the VolumeRatio of new number n; leaves the current one when none.
  void LookUpVolumeRatio(float n);

  rt::Runtime& rt_;
  RatioTable ratios_;

  // Start-up.
  rt::Text user_ssn_;

  // Diet tables.
  rt::Text user_file_stem_;
  float day_count_ = 0;
  std::array<ByDay<float>, 7> meal_entry_count_{};
  std::array<ByDay<std::array<rt::Text, kEntrySize>>, 7> diet_entry_table_{};

  // Listing.
  float current_day_ = 0;
  rt::Text current_entry_;
  float meal_entry_number_ = 0;
  float listing_row_ = 0;
  rt::Text shown_description_, shown_amount_, shown_measure_;

  // Food record.
  rt::Text food_code_;
  rt::Text food_block_;
  rt::Text food_record_;
  std::array<rt::Text, kFoodFieldCount> food_fields_{};

  // Portion conversion.
  float volume_ratio_ = 0;
  float portion_factor_ = 0;
  float day_entry_number_ = 0;

  // Accumulation and averages.
  ByNutrient<ByDayMeal<rt::Text>> accu_{};
  ByNutrient<rt::Text> eamt_{};
  ByNutrient<ByDayMeal<float>> amnt_{};
  ByNutrient<ByDay<float>> msum_{};
  ByNutrient<ByDay<float>> mavg_{};
  ByNutrient<float> davg_{};
  ByNutrient<ByDay<float>> dtot_{};
};

}  // namespace dietscan
