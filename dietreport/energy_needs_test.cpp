#include "dietreport/energy_needs.h"

#include <gtest/gtest.h>

namespace dietreport {
namespace {

// Energy requirements worked out by hand from the equations of the DRI for
// energy (2023) as published, for people a dietitian might see.
TEST(EstimatedEnergyRequirement, FollowsThePublishedEquations) {
  const struct {
    const char* said;
    LifeStage stage;
    Body body;
    double kcal;
  } cases[] = {
      {"an inactive man of 30, 177 cm and 70 kg: 753.07 - 324.9 + 1150.5 + 987",
       {Sex::kMale, 30}, {177, 70, Activity::kInactive}, 2565.67},
      {"the same man very active: -517.88 - 324.9 + 2762.97 + 1337.7",
       {Sex::kMale, 30}, {177, 70, Activity::kVery}, 3257.89},
      {"a low active woman of 35, 165 cm and 60 kg: 575.77 - 245.35 + 1089 + 728.4",
       {Sex::kFemale, 35}, {165, 60, Activity::kLow}, 2147.82},
      {"an active woman of 70, 160 cm and 65 kg: 710.25 - 490.7 + 1046.4 + 802.1",
       {Sex::kFemale, 70}, {160, 65, Activity::kActive}, 2068.05},
      {"a low active man of 50, 180 cm, 90 kg: 581.47 - 541.5 + 1494 + 1344.6",
       {Sex::kMale, 50}, {180, 90, Activity::kLow}, 2878.57},
      {"an inactive girl of 8, 128 cm, 26 kg, with 15 kcal of growth",
       {Sex::kFemale, 8}, {128, 26, Activity::kInactive}, 55.59 - 178 + 1079.04 + 443.82 + 15},
      {"an active boy of 12, 150 cm, 40 kg, with 25 kcal of growth",
       {Sex::kMale, 12}, {150, 40, Activity::kActive}, -388.19 + 44.16 + 1899 + 818.4 + 25},
      {"a very active girl of 16, 163 cm, 55 kg, with 20 kcal of growth",
       {Sex::kFemale, 16}, {163, 55, Activity::kVery}, -709.59 - 356 + 2969.86 + 783.75 + 20},
      {"a boy of 3, 96 cm, 14 kg, low active, with 20 kcal of growth",
       {Sex::kMale, 3}, {96, 14, Activity::kLow}, 19.12 + 11.04 + 827.52 + 283.92 + 20},
      {"a girl of 3 grows on 15 kcal",
       {Sex::kFemale, 3}, {95, 14, Activity::kLow}, -297.54 - 66.75 + 1213.15 + 206.22 + 15},
  };
  for (const auto& c : cases) {
    const std::optional<double> eer = EstimatedEnergyRequirement(c.stage, c.body);
    ASSERT_TRUE(eer) << c.said;
    EXPECT_NEAR(*eer, c.kcal, 1e-9) << c.said;
  }
  // No equation here below 3 years, nor for pregnancy and lactation (they
  // need the week of gestation or the months since birth).
  EXPECT_FALSE(EstimatedEnergyRequirement({Sex::kMale, 2}, {90, 13, Activity::kLow}));
  EXPECT_FALSE(EstimatedEnergyRequirement({Sex::kFemale, 30, Condition::kPregnant},
                                          {165, 60, Activity::kLow}));
}

TEST(RestingEnergyAndGoldbergCutOff, AreThoseOfThePublishedFormulas) {
  // Mifflin-St Jeor: a man of 40, 180 cm, 80 kg rests on 800 + 1125 - 200 + 5.
  EXPECT_DOUBLE_EQ(*RestingEnergy({Sex::kMale, 40}, {180, 80, Activity::kLow}), 1730);
  // A woman of 25, 160 cm, 55 kg: 550 + 1000 - 125 - 161.
  EXPECT_DOUBLE_EQ(*RestingEnergy({Sex::kFemale, 25}, {160, 55, Activity::kLow}), 1264);
  EXPECT_FALSE(RestingEnergy({Sex::kFemale, 15}, {160, 55, Activity::kLow}));
  // Black (2000) tabulates 1.05 for one person's 7-day record; a single day
  // must fall much lower (0.87), a long record rises towards 1.55 x
  // exp(-0.35).
  EXPECT_NEAR(GoldbergCutOff(7), 1.05, 0.005);
  EXPECT_NEAR(GoldbergCutOff(1), 0.87, 0.005);
  EXPECT_LT(GoldbergCutOff(4), GoldbergCutOff(10));
}

}  // namespace
}  // namespace dietreport
