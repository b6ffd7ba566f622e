#pragma once
// Reference amounts of the US food label that a day's intake of each
// nutrient is measured against, in the units the food records store, for
// adults and children of 4 years or more.
//
// Two editions of 21 CFR 101.9:
//   - the one on every label since 2020: the Reference Daily Intakes of
//     101.9(c)(8)(iv) and the Daily Reference Values of 101.9(c)(9) as
//     revised by 81 FR 33742 (27 May 2016);
//   - the one before it, on request: the RDIs as amended by 60 FR 67164
//     (28 December 1995) and the DRVs of 101.9(c)(9) with protein's 50 g of
//     101.9(c)(7)(iii).
// Neither gives food energy a Daily Value (the label's 2,000 kcal is the
// intake the DRVs are set for, not a goal), and saturated fat is judged by
// its share of food energy instead (see reference_intakes.h), so neither
// has one here. Vitamins A and E: the 2016 edition states them in
// micrograms RAE and milligrams of alpha-tocopherol, which the records' IU
// do not convert to, so that edition has none for them. Water,
// monounsaturated and polyunsaturated fat and alcohol have none in either.

#include <optional>
#include <string_view>

namespace dietreport {

enum class DvEdition { k2016, k1995 };

enum class DvKind {
  kGoal,       // more is the aim (calcium)
  kLimit,      // an upper limit: the label's "less than" (sodium)
  kReference,  // the share of a 2,000 kcal diet, neither (total fat, carbohydrate)
};

struct DailyValue {
  double amount = 0;  // in the unit of the nutrient's food record field
  DvKind kind = DvKind::kGoal;
  bool limit() const { return kind == DvKind::kLimit; }
};

// The Daily Value of a nutrient (suite::NutrientCode) in `edition`, or
// nothing.
std::optional<DailyValue> DailyValueOf(int nutrient, DvEdition edition = DvEdition::k2016);

// "21 CFR 101.9(c)(8)(iv) and (c)(9), as revised in 2016 (81 FR 33742)".
std::string_view DvEditionName(DvEdition edition);

}  // namespace dietreport
