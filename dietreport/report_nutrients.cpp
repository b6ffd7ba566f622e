#include "dietreport/report_nutrients.h"

#include <array>
#include <strings.h>

#include "suite/nutrients.h"

namespace dietreport {

namespace {

constexpr std::string_view kMicrograms = "\u00b5g";

// Decimals: what a day's intake is known to, for one nutrient in every
// column and table alike.
constexpr std::array<ReportNutrient, suite::kNutrientCount> kReportNutrients = {{
    {"Water", "g", 1, 0},
    {"Food energy", "kcal", 1, 0},
    {"Protein", "g", 1, 1},
    {"Total fat", "g", 1, 1},
    {"Carbohydrate", "g", 1, 1},
    {"Calcium", "mg", 1, 0},
    {"Iron", "mg", 1, 1},
    {"Magnesium", "mg", 1000, 0},  // the records hold grams
    {"Phosphorus", "mg", 1, 0},
    {"Potassium", "mg", 1, 0},
    {"Sodium", "mg", 1, 0},
    {"Zinc", "mg", 1, 1},
    {"Vitamin C", "mg", 1, 1},
    {"Thiamin", "mg", 1, 2},
    {"Riboflavin", "mg", 1, 2},
    {"Niacin", "mg", 1, 1},
    {"Vitamin B6", "mg", 1, 2},
    {"Folate", kMicrograms, 1, 0},
    {"Vitamin B12", kMicrograms, 1, 2},
    {"Vitamin A", "IU", 1, 0},
    {"Vitamin E", "IU", 1, 1},
    {"Saturated fat", "g", 1, 1},
    {"Monounsaturated fat", "g", 1, 1},
    {"Polyunsaturated fat", "g", 1, 1},
    {"Cholesterol", "mg", 1, 0},
    {"Alcohol", "g", 0.001, 1},  // the records hold milligrams
}};

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

const ReportNutrient& ReportNutrientOf(int nutrient) { return kReportNutrients[nutrient]; }

std::string_view StoredUnitOf(int nutrient) {
  std::string_view label = suite::kFoodRecordFields[suite::FoodRecordFieldOf(nutrient)].label;
  label = label.substr(0, label.rfind(':'));
  return label.substr(label.rfind(" in ") + 4);
}

int NutrientNamed(std::string_view code_or_name) {
  for (int j = 0; j < suite::kNutrientCount; ++j) {
    if (SameLetters(code_or_name, suite::kNutrientNames[j]) ||
        SameLetters(code_or_name, kReportNutrients[j].name)) {
      return j;
    }
  }
  return -1;
}

}  // namespace dietreport
