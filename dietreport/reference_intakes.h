#pragma once
// The Dietary Reference Intakes of the US and Canada (Food and Nutrition
// Board, National Academies) for one person's life-stage group: the
// Recommended Dietary Allowance (RDA), or the Adequate Intake (AI) where no
// RDA is set, and an upper level where one bounds what food gives, in the
// units the food records store. The amounts are those of the National
// Academies' published summary tables; each nutrient's report and edition
// is named where its row is defined and in the manual page.
//
// Groups: children of 1-3 and 4-8 years, then females and males of 9-13,
// 14-18, 19-30, 31-50, 51-70 and over 70 years, and pregnancy and lactation
// at 14-18, 19-30 and 31-50 years. Infants (set by month) are not covered.
//
// Left out: vitamins A and E, which the records hold in IU and which do not
// convert to the DRI's units (micrograms RAE, milligrams of
// alpha-tocopherol) without knowing each food's form of them; and food
// energy, the fats, cholesterol and alcohol, which have no RDA or AI for
// these groups (see AcceptableRangesFor).

#include <optional>
#include <string>
#include <string_view>

namespace dietreport {

enum class Sex { kFemale, kMale };
enum class Condition { kNone, kPregnant, kLactating };

struct LifeStage {
  Sex sex = Sex::kFemale;
  int age = 0;  // whole years, from kMinAge
  Condition condition = Condition::kNone;  // only for females of kMinMotherAge to kMaxMotherAge
};
inline constexpr int kMinAge = 1;
inline constexpr int kMaxAge = 130;
// The ages the DRI set pregnancy and lactation groups for.
inline constexpr int kMinMotherAge = 14;
inline constexpr int kMaxMotherAge = 50;

// "females of 31 to 50 years", "children of 1 to 3 years", "males over 70
// years", "pregnancy at 19 to 30 years".
std::string LifeStageName(const LifeStage& stage);

struct ReferenceIntake {
  std::string_view kind;        // "RDA" or "AI"
  double amount = 0;            // in the unit of the nutrient's food record field
  std::string_view upper_kind;  // "UL", "CDRR" (sodium) or empty: none that bounds food
  double upper = 0;             // in the same unit
};

// The reference intake of a nutrient (suite::NutrientCode) for the group, or
// nothing.
std::optional<ReferenceIntake> ReferenceIntakeOf(int nutrient, const LifeStage& stage);

// Percentages of food energy.
struct Range {
  double low = 0, high = 0;  // low 0: "under high"
};
struct AcceptableRanges {
  Range protein, fat, carbohydrate;
  std::optional<Range> saturated_fat;  // none below 2 years
};

// The Acceptable Macronutrient Distribution Ranges of the DRI (2002/2005
// macronutrient report) for the age (adults when none is given), and the
// Dietary Guidelines for Americans 2020-2025's "less than 10 percent of
// calories" for saturated fat, which they set from 2 years on.
AcceptableRanges AcceptableRangesFor(std::optional<int> age);

}  // namespace dietreport
