#include "dietreport/reference_intakes.h"

#include <array>
#include <cmath>

#include "suite/nutrients.h"

namespace dietreport {

namespace {

using namespace suite;

// Columns of a row: children 1-3, 4-8; males 9-13, 14-18, 19-30, 31-50,
// 51-70, >70; females the same six.
constexpr int kGroups = 14;
using ByGroup = std::array<double, kGroups>;

int GroupOf(const LifeStage& stage) {
  if (stage.age <= 3) return 0;
  if (stage.age <= 8) return 1;
  const int band = stage.age <= 13 ? 0 : stage.age <= 18 ? 1 : stage.age <= 30 ? 2
                 : stage.age <= 50 ? 3 : stage.age <= 70 ? 4 : 5;
  return (stage.sex == Sex::kMale ? 2 : 8) + band;
}

struct Row {
  int nutrient;
  std::string_view kind;
  int shift;  // the record field's unit is 10^shift of the table's
  ByGroup amount;
  std::string_view upper_kind = {};
  ByGroup upper = {};
};

// Amounts in the tables' own units (L, g, mg, micrograms a day).
const std::array<Row, 17> kRows = {{
    // Water, potassium, sodium, chloride and sulfate (2005): total water,
    // litres a day; a litre of water is 1000 g.
    {WATE, "AI", 3, {1.3, 1.7, 2.4, 3.3, 3.7, 3.7, 3.7, 3.7, 2.1, 2.3, 2.7, 2.7, 2.7, 2.7}},
    // Energy, carbohydrate, fiber, fat, fatty acids, cholesterol, protein
    // and amino acids (2002/2005), grams a day.
    {PROT, "RDA", 0, {13, 19, 34, 52, 56, 56, 56, 56, 34, 46, 46, 46, 46, 46}},
    {CARB, "RDA", 0, {130, 130, 130, 130, 130, 130, 130, 130, 130, 130, 130, 130, 130, 130}},
    // Calcium and vitamin D (2011), milligrams a day.
    {CALC, "RDA", 0,
     {700, 1000, 1300, 1300, 1000, 1000, 1000, 1200, 1300, 1300, 1000, 1000, 1200, 1200},
     "UL",
     {2500, 2500, 3000, 3000, 2500, 2500, 2000, 2000, 3000, 3000, 2500, 2500, 2000, 2000}},
    // Vitamin A, vitamin K, ... iron, ... zinc (2001), milligrams a day.
    {IRON, "RDA", 0, {7, 10, 8, 11, 8, 8, 8, 8, 8, 15, 18, 18, 8, 8},
     "UL", {40, 40, 40, 45, 45, 45, 45, 45, 40, 45, 45, 45, 45, 45}},
    // Calcium, phosphorus, magnesium, vitamin D and fluoride (1997),
    // milligrams a day; the records hold magnesium in grams. Magnesium's UL
    // is of supplements and drugs only, not of food.
    {MAGN, "RDA", -3, {80, 130, 240, 410, 400, 420, 420, 420, 240, 360, 310, 320, 320, 320}},
    {PHOS, "RDA", 0, {460, 500, 1250, 1250, 700, 700, 700, 700, 1250, 1250, 700, 700, 700, 700},
     "UL",
     {3000, 3000, 4000, 4000, 4000, 4000, 4000, 3000, 4000, 4000, 4000, 4000, 4000, 3000}},
    // Sodium and potassium (2019), milligrams a day; sodium's upper level
    // is its Chronic Disease Risk Reduction intake, which replaced the UL.
    {POTA, "AI", 0,
     {2000, 2300, 2500, 3000, 3400, 3400, 3400, 3400, 2300, 2300, 2600, 2600, 2600, 2600}},
    {SODI, "AI", 0,
     {800, 1000, 1200, 1500, 1500, 1500, 1500, 1500, 1200, 1500, 1500, 1500, 1500, 1500},
     "CDRR",
     {1200, 1500, 1800, 2300, 2300, 2300, 2300, 2300, 1800, 2300, 2300, 2300, 2300, 2300}},
    {ZINC, "RDA", 0, {3, 5, 8, 11, 11, 11, 11, 11, 8, 9, 8, 8, 8, 8},
     "UL", {7, 12, 23, 34, 40, 40, 40, 40, 23, 34, 40, 40, 40, 40}},
    // Vitamin C, vitamin E, selenium and carotenoids (2000), mg a day.
    {VITC, "RDA", 0, {15, 25, 45, 75, 90, 90, 90, 90, 45, 65, 75, 75, 75, 75},
     "UL", {400, 650, 1200, 1800, 2000, 2000, 2000, 2000, 1200, 1800, 2000, 2000, 2000, 2000}},
    // Thiamin, riboflavin, niacin, vitamin B6, folate, vitamin B12, ...
    // (1998), mg or micrograms a day. Niacin's RDA is in niacin
    // equivalents and folate's in dietary folate equivalents; the records'
    // preformed niacin and food folate are compared as they stand. The ULs
    // of niacin and folate are of the synthetic forms only, not of food.
    {THIA, "RDA", 0, {0.5, 0.6, 0.9, 1.2, 1.2, 1.2, 1.2, 1.2, 0.9, 1.0, 1.1, 1.1, 1.1, 1.1}},
    {RIBO, "RDA", 0, {0.5, 0.6, 0.9, 1.3, 1.3, 1.3, 1.3, 1.3, 0.9, 1.0, 1.1, 1.1, 1.1, 1.1}},
    {NIAC, "RDA", 0, {6, 8, 12, 16, 16, 16, 16, 16, 12, 14, 14, 14, 14, 14}},
    {VIB6, "RDA", 0, {0.5, 0.6, 1.0, 1.3, 1.3, 1.3, 1.7, 1.7, 1.0, 1.2, 1.3, 1.3, 1.5, 1.5},
     "UL", {30, 40, 60, 80, 100, 100, 100, 100, 60, 80, 100, 100, 100, 100}},
    {FOLA, "RDA", 0, {150, 200, 300, 400, 400, 400, 400, 400, 300, 400, 400, 400, 400, 400}},
    {VB12, "RDA", 0, {0.9, 1.2, 1.8, 2.4, 2.4, 2.4, 2.4, 2.4, 1.8, 2.4, 2.4, 2.4, 2.4, 2.4}},
}};

// Pregnancy and lactation, for the nutrients of kRows: columns pregnancy
// 14-18, 19-30, 31-50, lactation the same three; the kinds are kRows'.
// From the same reports and summary tables as kRows.
struct MotherRow {
  int nutrient;
  std::array<double, 6> amount;
  std::array<double, 6> upper = {};
};
const std::array<MotherRow, 17> kMotherRows = {{
    {WATE, {3.0, 3.0, 3.0, 3.8, 3.8, 3.8}},
    {PROT, {71, 71, 71, 71, 71, 71}},
    {CARB, {175, 175, 175, 210, 210, 210}},
    {CALC, {1300, 1000, 1000, 1300, 1000, 1000}, {3000, 2500, 2500, 3000, 2500, 2500}},
    {IRON, {27, 27, 27, 10, 9, 9}, {45, 45, 45, 45, 45, 45}},
    {MAGN, {400, 350, 360, 360, 310, 320}},
    {PHOS, {1250, 700, 700, 1250, 700, 700}, {3500, 3500, 3500, 4000, 4000, 4000}},
    {POTA, {2600, 2900, 2900, 2500, 2800, 2800}},
    {SODI, {1500, 1500, 1500, 1500, 1500, 1500}, {2300, 2300, 2300, 2300, 2300, 2300}},
    {ZINC, {12, 11, 11, 13, 12, 12}, {34, 40, 40, 34, 40, 40}},
    {VITC, {80, 85, 85, 115, 120, 120}, {1800, 2000, 2000, 1800, 2000, 2000}},
    {THIA, {1.4, 1.4, 1.4, 1.4, 1.4, 1.4}},
    {RIBO, {1.4, 1.4, 1.4, 1.6, 1.6, 1.6}},
    {NIAC, {18, 18, 18, 17, 17, 17}},
    {VIB6, {1.9, 1.9, 1.9, 2.0, 2.0, 2.0}, {80, 100, 100, 80, 100, 100}},
    {FOLA, {600, 600, 600, 500, 500, 500}},
    {VB12, {2.6, 2.6, 2.6, 2.8, 2.8, 2.8}},
}};

// The column of kMotherRows, or -1 for no pregnancy or lactation.
int MotherColumnOf(const LifeStage& stage) {
  if (stage.condition == Condition::kNone) return -1;
  const int band = stage.age <= 18 ? 0 : stage.age <= 30 ? 1 : 2;
  return (stage.condition == Condition::kLactating ? 3 : 0) + band;
}

// Exact for the tables' amounts: a division, not a product with 0.001.
double Shifted(double amount, int shift) {
  return shift >= 0 ? amount * std::pow(10.0, shift) : amount / std::pow(10.0, -shift);
}

}  // namespace

std::string LifeStageName(const LifeStage& stage) {
  static constexpr std::string_view kBands[] = {"1 to 3",   "4 to 8",   "9 to 13", "14 to 18",
                                                "19 to 30", "31 to 50", "51 to 70"};
  if (const int column = MotherColumnOf(stage); column >= 0) {
    return std::string(stage.condition == Condition::kPregnant ? "pregnancy" : "lactation") +
           " at " + std::string(kBands[3 + column % 3]) + " years";
  }
  const int group = GroupOf(stage);
  if (group < 2) return "children of " + std::string(kBands[group]) + " years";
  const int band = (group - 2) % 6;
  const std::string who = stage.sex == Sex::kMale ? "males" : "females";
  if (band == 5) return who + " over 70 years";
  return who + " of " + std::string(kBands[band + 2]) + " years";
}

std::optional<ReferenceIntake> ReferenceIntakeOf(int nutrient, const LifeStage& stage) {
  const int group = GroupOf(stage);
  const int column = MotherColumnOf(stage);
  for (const Row& row : kRows) {
    if (row.nutrient != nutrient) continue;
    double amount = row.amount[group], upper = row.upper[group];
    if (column >= 0) {
      for (const MotherRow& mother : kMotherRows) {
        if (mother.nutrient != nutrient) continue;
        amount = mother.amount[column];
        upper = mother.upper[column];
      }
    }
    ReferenceIntake intake{row.kind, Shifted(amount, row.shift), row.upper_kind, 0};
    if (!row.upper_kind.empty()) intake.upper = Shifted(upper, row.shift);
    return intake;
  }
  return std::nullopt;
}

AcceptableRanges AcceptableRangesFor(std::optional<int> age) {
  const Range saturated{0, 10};
  if (age && *age < 2) return {{5, 20}, {30, 40}, {45, 65}, std::nullopt};
  if (age && *age <= 3) return {{5, 20}, {30, 40}, {45, 65}, saturated};
  if (age && *age <= 18) return {{10, 30}, {25, 35}, {45, 65}, saturated};
  return {{10, 35}, {20, 35}, {45, 65}, saturated};
}

}  // namespace dietreport
