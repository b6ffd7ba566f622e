#pragma once
// How the report names and writes each nutrient: one spelling for the
// report, its CSV and JSON and its manual page (the food records' own
// "Phosphorous", "Monosaturated fat", "Thiamine" and "Folic acid (folacin)"
// are written as a dietitian spells them), the unit of the result files, and
// the unit, scale and decimals of the text report (magnesium in milligrams
// and alcohol in grams, as people read them).

#include <string_view>

namespace dietreport {

struct ReportNutrient {
  std::string_view name;        // "Phosphorus"
  std::string_view shown_unit;  // in the text report: "mg"
  double scale;                 // shown amount = stored amount * scale
  int decimals;                 // of every shown amount of the nutrient
};

// By suite::NutrientCode.
const ReportNutrient& ReportNutrientOf(int nutrient);

// The unit the result files and the food records hold the nutrient in, as
// the record's label names it: "grams", "kcal", "milligrams", "micrograms",
// "IU".
std::string_view StoredUnitOf(int nutrient);

// The code (any letter case) or the report's name (any letter case) of a
// nutrient, or -1.
int NutrientNamed(std::string_view code_or_name);

}  // namespace dietreport
