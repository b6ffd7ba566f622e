#pragma once
// What the report shows, computed once from a result set: each nutrient by
// name and unit with its daily average, its Daily Value (a goal or an upper
// limit) and its share of it, its lowest and highest day total, and, for a
// life-stage group, its Dietary Reference Intake and upper level; each
// meal's share of the day's food energy; and the food energy by source
// beside the acceptable ranges. The text, CSV and JSON forms all render this
// one value.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dietreport/daily_values.h"
#include "dietreport/energy_needs.h"
#include "dietreport/food_sources.h"
#include "dietreport/reference_intakes.h"
#include "dietreport/result_set.h"

namespace dietreport {

struct NutrientRow {
  int nutrient = 0;                              // suite::NutrientCode
  std::string_view code;                         // "WATE"
  std::string_view name;                         // "Water", the report's spelling
  std::string_view unit;                         // "grams", the records' unit of every amount
  float average = 0;                             // daily average (L file)
  std::optional<DailyValue> daily_value;         // in `unit`, of the report's edition
  std::optional<double> percent;                 // average as a percentage of it
  float lowest = 0, highest = 0;                 // smallest and largest day total
  std::array<float, kMealCount> meal_average{};  // H file, meal 1 first
  std::vector<float> day_total;                  // M file, day 1 first
  // For a life-stage group: its reference intake (in `unit`) and the
  // average as percentages of it and of its upper level.
  std::optional<ReferenceIntake> intake;
  std::optional<double> intake_percent, upper_percent;
};

struct MealShare {
  std::string_view meal;          // "BFST"
  float energy = 0;               // food energy meal average, kcal
  std::optional<double> percent;  // of the six meals' energy; none when that is not above 0
};

// Food energy from one source: its grams a day times its energy a gram.
struct EnergySource {
  std::string_view name;  // "Protein"
  int nutrient = 0;
  double grams = 0;
  double kcal_per_gram = 0;
  double kcal = 0;
  std::optional<double> percent;  // of the recorded food energy; none without it
  std::optional<Range> range;     // the acceptable range, percent of food energy
};

struct EnergyBySource {
  // Protein, fat, saturated fat (a part of fat), carbohydrate, alcohol.
  std::array<EnergySource, 5> sources{};
  double recorded_kcal = 0;            // the daily average of food energy
  double sum_kcal = 0;                 // of protein, fat, carbohydrate and alcohol
  std::optional<double> sum_percent;   // of the recorded food energy
};

// What the person is, beyond the result files: all optional.
struct Profile {
  std::optional<LifeStage> life_stage;  // --sex and --age (--pregnant, --lactating)
  std::optional<Body> body;             // --height, --weight and --activity
  DvEdition edition = DvEdition::k2016;
  std::string client;                   // --client: the name the page is for
};

// Energy needs, with a life stage and a body.
struct EnergyNeeds {
  std::optional<double> eer;          // kcal a day; none below 3 years, pregnancy, lactation
  std::optional<double> resting;      // kcal a day, adults
  std::optional<double> intake_ratio;  // recorded energy / resting energy
  double cut_off = 0;                  // the Goldberg cut-off of the record's days
  double protein_per_kg = 0;           // g a day per kg of body weight
};

// The day of the most alcohol (from the day totals).
struct AlcoholDay {
  size_t day = 0;      // 1 first; 0 when no day had any
  double grams = 0;
  double drinks = 0;   // standard drinks of 14 g
  // The Dietary Guidelines' limit in drinks a day for the sex: -1 without
  // --sex and --age, 0 below the legal drinking age of 21.
  int limit = -1;
};

// Fibre from the diet record and the food database (crude fibre, the
// records' only fibre field), the walk of the food sources.
struct Fibre {
  double grams = 0;        // a day, the total over the days divided by the day count
  double adequate = 0;     // the AI: 14 g per 1,000 kcal of the recorded food energy
  std::vector<double> by_day;
};

struct Report {
  std::string user;      // the user number text, as read
  float day_count = 0;
  size_t whole_days = 0;  // day totals in the M file: days 1 to whole_days
  std::array<NutrientRow, kNutrientCount> nutrients{};
  std::array<MealShare, kMealCount> meals{};
  EnergyBySource energy;
  std::optional<LifeStage> life_stage;
  Profile profile;
  std::optional<EnergyNeeds> needs;  // with a life stage and a body
  AlcoholDay alcohol;
  // The walk of the diet record (what each food gave, of every nutrient),
  // made for every form; none when it failed (walk_failure says why) or no
  // day was recorded.
  std::optional<FoodSources> sources;
  std::string walk_failure;
  std::optional<Fibre> fibre;
  bool sources_asked = false;  // --sources: show them
  int sources_of = -1;  // a suite::NutrientCode, or -1 for all
  std::string analysed;  // the date of the analysis (the results' newest file), "2027-01-03"
};

Report BuildReport(const ResultSet& results, std::optional<LifeStage> life_stage = std::nullopt);
Report BuildReport(const ResultSet& results, const Profile& profile);

// Adds the walk of the diet record to the report: its food sources and the
// fibre they give.
void AddWalk(Report& report, FoodSources sources);

}  // namespace dietreport
