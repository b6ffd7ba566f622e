#include "dietreport/reference_intakes.h"

#include <gtest/gtest.h>

#include "suite/nutrients.h"

namespace dietreport {
namespace {

using namespace suite;

constexpr LifeStage Woman(int age) { return {Sex::kFemale, age}; }
constexpr LifeStage Man(int age) { return {Sex::kMale, age}; }
constexpr LifeStage Pregnant(int age) { return {Sex::kFemale, age, Condition::kPregnant}; }
constexpr LifeStage Lactating(int age) { return {Sex::kFemale, age, Condition::kLactating}; }

// Figures read off the National Academies' DRI summary tables, as a
// dietitian would quote them, in the tables' units; the records keep
// magnesium in grams and water in grams.
TEST(ReferenceIntakes, AreThoseOfThePublishedTables) {
  const struct {
    const char* said;
    int nutrient;
    LifeStage stage;
    const char* kind;
    double amount;
    const char* upper_kind;  // "" for none
    double upper;
  } cases[] = {
      {"a woman of 25 needs 18 mg of iron a day, at most 45", IRON, Woman(25), "RDA", 18, "UL", 45},
      {"a man of 25 needs 8 mg of iron", IRON, Man(25), "RDA", 8, "UL", 45},
      {"after 50 a woman needs 8 mg of iron too", IRON, Woman(51), "RDA", 8, "UL", 45},
      {"a child of 10 may take up to 40 mg of iron", IRON, Man(10), "RDA", 8, "UL", 40},
      {"calcium is 1000 mg from 19 to 50, at most 2500", CALC, Man(40), "RDA", 1000, "UL", 2500},
      {"a woman over 50 needs 1200 mg of calcium, at most 2000", CALC, Woman(60), "RDA", 1200,
       "UL", 2000},
      {"a man needs 1200 mg of calcium only after 70", CALC, Man(70), "RDA", 1000, "UL", 2000},
      {"teenagers need 1300 mg of calcium and may take 3000", CALC, Woman(15), "RDA", 1300, "UL",
       3000},
      {"a toddler needs 700 mg of calcium", CALC, Man(2), "RDA", 700, "UL", 2500},
      {"sodium: 1500 mg is adequate from 14, above 2300 less is better", SODI, Woman(30), "AI",
       1500, "CDRR", 2300},
      {"potassium is 2600 mg for women, since 2019", POTA, Woman(30), "AI", 2600, "", 0},
      {"and 3400 mg for men", POTA, Man(30), "AI", 3400, "", 0},
      {"vitamin C is 75 mg for women, at most 2 g", VITC, Woman(30), "RDA", 75, "UL", 2000},
      {"and 90 mg for men", VITC, Man(30), "RDA", 90, "UL", 2000},
      {"men over 30 need 420 mg of magnesium; its UL is of supplements only", MAGN, Man(31), "RDA",
       0.42, "", 0},
      {"young women need 310 mg of magnesium", MAGN, Woman(19), "RDA", 0.31, "", 0},
      {"adult women need 2.7 litres of water in all", WATE, Woman(40), "AI", 2700, "", 0},
      {"and men 3.7 litres", WATE, Man(40), "AI", 3700, "", 0},
      {"women need 46 g of protein, men 56 g", PROT, Woman(40), "RDA", 46, "", 0},
      {"men need 56 g of protein", PROT, Man(40), "RDA", 56, "", 0},
      {"a child of 1 to 3 needs 13 g of protein", PROT, Woman(3), "RDA", 13, "", 0},
      {"everyone from 1 year needs 130 g of carbohydrate", CARB, Man(5), "RDA", 130, "", 0},
      {"folate is 400 micrograms from 14; its UL is of folic acid only", FOLA, Man(14), "RDA", 400,
       "", 0},
      {"vitamin B6 rises to 1.5 mg for women over 50, at most 100 mg", VIB6, Woman(51), "RDA", 1.5,
       "UL", 100},
      {"zinc is 8 mg for women, 11 for men, at most 40", ZINC, Woman(30), "RDA", 8, "UL", 40},
      {"vitamin B12 is 2.4 micrograms for adults", VB12, Man(80), "RDA", 2.4, "", 0},
      {"thiamin is 1.1 mg for women", THIA, Woman(30), "RDA", 1.1, "", 0},
      {"phosphorus is 1250 mg for teenagers, at most 4000", PHOS, Man(16), "RDA", 1250, "UL", 4000},
      {"and at most 3000 mg after 70", PHOS, Woman(75), "RDA", 700, "UL", 3000},
      {"in pregnancy iron rises to 27 mg", IRON, Pregnant(30), "RDA", 27, "UL", 45},
      {"and falls to 9 mg while breastfeeding", IRON, Lactating(30), "RDA", 9, "UL", 45},
      {"a pregnant woman needs 600 micrograms of folate", FOLA, Pregnant(25), "RDA", 600, "", 0},
      {"a breastfeeding one 500", FOLA, Lactating(25), "RDA", 500, "", 0},
      {"protein is 71 g in pregnancy and lactation alike", PROT, Lactating(40), "RDA", 71, "", 0},
      {"a pregnant teenager needs 1300 mg of calcium, at most 3000", CALC, Pregnant(16), "RDA",
       1300, "UL", 3000},
      {"a pregnant teenager may take at most 3500 mg of phosphorus", PHOS, Pregnant(17), "RDA",
       1250, "UL", 3500},
      {"water is 3 litres in pregnancy, 3.8 in lactation", WATE, Lactating(35), "AI", 3800, "",
       0},
      {"vitamin C is 120 mg while breastfeeding", VITC, Lactating(31), "RDA", 120, "UL", 2000},
      {"magnesium is 360 mg for a pregnant woman over 30", MAGN, Pregnant(31), "RDA", 0.36, "",
       0},
      {"potassium is 2900 mg in pregnancy from 19", POTA, Pregnant(19), "AI", 2900, "", 0},
      {"vitamin B12 is 2.8 micrograms in lactation", VB12, Lactating(20), "RDA", 2.8, "", 0},
  };
  for (const auto& c : cases) {
    const std::optional<ReferenceIntake> intake = ReferenceIntakeOf(c.nutrient, c.stage);
    ASSERT_TRUE(intake) << c.said;
    EXPECT_EQ(intake->kind, c.kind) << c.said;
    EXPECT_DOUBLE_EQ(intake->amount, c.amount) << c.said;
    EXPECT_EQ(intake->upper_kind, c.upper_kind) << c.said;
    if (*c.upper_kind) {
      EXPECT_DOUBLE_EQ(intake->upper, c.upper) << c.said;
    }
  }
  // What the DRI sets no RDA or AI for in these groups, and the vitamins the
  // records hold in IU.
  for (int j : {CALO, FAT, VITA, VITE, SATF, MONO, POLY, CHOL, ALCO}) {
    EXPECT_FALSE(ReferenceIntakeOf(j, Woman(30))) << kNutrientNames[j];
  }
}

TEST(LifeStageName, NamesTheGroupOfEachAge) {
  const struct {
    LifeStage stage;
    const char* name;
  } cases[] = {
      {Woman(1), "children of 1 to 3 years"},  {Man(3), "children of 1 to 3 years"},
      {Man(4), "children of 4 to 8 years"},    {Woman(9), "females of 9 to 13 years"},
      {Man(18), "males of 14 to 18 years"},    {Man(19), "males of 19 to 30 years"},
      {Woman(50), "females of 31 to 50 years"}, {Woman(70), "females of 51 to 70 years"},
      {Man(71), "males over 70 years"},        {Woman(130), "females over 70 years"},
  };
  for (const auto& c : cases) EXPECT_EQ(LifeStageName(c.stage), c.name) << c.stage.age;
  EXPECT_EQ(LifeStageName(Pregnant(16)), "pregnancy at 14 to 18 years");
  EXPECT_EQ(LifeStageName(Lactating(50)), "lactation at 31 to 50 years");
}

TEST(AcceptableRanges, AreTheMacronutrientRangesOfEachAge) {
  const AcceptableRanges adult = AcceptableRangesFor(std::nullopt);
  EXPECT_EQ(adult.protein.low, 10);
  EXPECT_EQ(adult.protein.high, 35);
  EXPECT_EQ(adult.fat.low, 20);
  EXPECT_EQ(adult.fat.high, 35);
  EXPECT_EQ(adult.carbohydrate.low, 45);
  EXPECT_EQ(adult.carbohydrate.high, 65);
  EXPECT_EQ(adult.saturated_fat->high, 10);
  // The Dietary Guidelines set saturated fat's limit from 2 years on.
  EXPECT_FALSE(AcceptableRangesFor(1).saturated_fat);
  EXPECT_EQ(AcceptableRangesFor(2).saturated_fat->high, 10);
  // Small children need more fat, older children less protein than adults.
  EXPECT_EQ(AcceptableRangesFor(2).fat.low, 30);
  EXPECT_EQ(AcceptableRangesFor(2).fat.high, 40);
  EXPECT_EQ(AcceptableRangesFor(2).protein.high, 20);
  EXPECT_EQ(AcceptableRangesFor(12).fat.low, 25);
  EXPECT_EQ(AcceptableRangesFor(12).protein.high, 30);
  EXPECT_EQ(AcceptableRangesFor(19).fat.low, 20);
}

}  // namespace
}  // namespace dietreport
