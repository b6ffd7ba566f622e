#pragma once
// Reference amounts for adults that a day's intake of each nutrient is
// measured against, in the units the food records store.
//
// Source: the US food labelling rules, 21 CFR 101.9, in the edition before
// the 2016 revision (81 FR 33742, 27 May 2016), the one set that still
// states vitamins A and E in International Units as the food records do:
//   - Reference Daily Intakes, 101.9(c)(8)(iv), as amended by 60 FR 67164
//     (28 December 1995);
//   - Daily Reference Values, 101.9(c)(9), set for a reference intake of
//     2,000 kcal, with protein's 50 g of 101.9(c)(7)(iii).
// Food energy is measured against that 2,000 kcal reference intake itself.
// Water, monounsaturated and polyunsaturated fat and alcohol have none.
// Total fat, saturated fat, cholesterol and sodium are upper limits: the
// label states them as "less than" the amount.

#include <optional>

namespace dietreport {

struct DailyValue {
  double amount = 0;   // in the unit of the nutrient's food record field
  bool limit = false;  // an upper limit (less is better), not a goal
};

// The Daily Value of a nutrient (suite::NutrientCode), or nothing.
std::optional<DailyValue> DailyValueOf(int nutrient);

}  // namespace dietreport
