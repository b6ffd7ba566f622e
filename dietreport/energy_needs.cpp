#include "dietreport/energy_needs.h"

#include <array>
#include <cmath>

namespace dietreport {

namespace {

// EER = a + b x age (years) + c x height (cm) + d x weight (kg), by
// activity category (inactive, low active, active, very active).
// Source: "Dietary Reference Intakes for Energy" (National Academies,
// 2023), Table 5-15 (boys and girls of 3 to 18 years; the energy of growth
// added apart) and Table 5-16 (men and women of 19 years and up), as also
// published by Health Canada's DRI tables ("Equations to estimate energy
// requirement").
struct Equation {
  double a, b, c, d;
};
using ByActivity = std::array<Equation, 4>;

constexpr ByActivity kBoys = {{{-447.51, 3.68, 13.01, 13.15},
                               {19.12, 3.68, 8.62, 20.28},
                               {-388.19, 3.68, 12.66, 20.46},
                               {-671.75, 3.68, 15.38, 23.25}}};
constexpr ByActivity kGirls = {{{55.59, -22.25, 8.43, 17.07},
                                {-297.54, -22.25, 12.77, 14.73},
                                {-189.55, -22.25, 11.74, 18.34},
                                {-709.59, -22.25, 18.22, 14.25}}};
constexpr ByActivity kMen = {{{753.07, -10.83, 6.50, 14.10},
                              {581.47, -10.83, 8.30, 14.94},
                              {1004.82, -10.83, 6.52, 15.91},
                              {-517.88, -10.83, 15.61, 19.11}}};
constexpr ByActivity kWomen = {{{584.90, -7.01, 5.72, 11.71},
                                {575.77, -7.01, 6.60, 12.14},
                                {710.25, -7.01, 6.54, 12.34},
                                {511.83, -7.01, 9.07, 12.56}}};

// The energy of growth, kcal a day, of the same report: 3 years boys 20,
// girls 15; 4 to 8 years 15; 9 to 13 years boys 25, girls 30; 14 to 18
// years 20.
double GrowthEnergy(const LifeStage& stage) {
  const bool boy = stage.sex == Sex::kMale;
  if (stage.age < 4) return boy ? 20 : 15;
  if (stage.age < 9) return 15;
  if (stage.age < 14) return boy ? 25 : 30;
  return 20;
}

}  // namespace

std::string_view ActivityName(Activity activity) {
  switch (activity) {
    case Activity::kInactive: return "inactive";
    case Activity::kLow: return "low active";
    case Activity::kActive: return "active";
    case Activity::kVery: return "very active";
  }
  return "";
}

std::optional<double> EstimatedEnergyRequirement(const LifeStage& stage, const Body& body) {
  if (stage.age < 3 || stage.condition != Condition::kNone) return std::nullopt;
  const bool child = stage.age < 19;
  const bool male = stage.sex == Sex::kMale;
  const ByActivity& table = child ? (male ? kBoys : kGirls) : (male ? kMen : kWomen);
  const Equation& e = table[static_cast<int>(body.activity)];
  double eer = e.a + e.b * stage.age + e.c * body.height_cm + e.d * body.weight_kg;
  if (child) eer += GrowthEnergy(stage);
  return eer;
}

std::optional<double> RestingEnergy(const LifeStage& stage, const Body& body) {
  if (stage.age < 19) return std::nullopt;
  // Mifflin MD, St Jeor ST et al., Am J Clin Nutr 1990;51:241-7.
  return 10 * body.weight_kg + 6.25 * body.height_cm - 5.0 * stage.age +
         (stage.sex == Sex::kMale ? 5 : -161);
}

double GoldbergCutOff(double days) {
  // Within-person variation of energy intake 23%, of resting energy 8.5%,
  // between-person variation of the activity level 15%; PAL 1.55; two
  // standard deviations for one person.
  const double s = std::sqrt(23.0 * 23.0 / days + 8.5 * 8.5 + 15.0 * 15.0);
  return 1.55 * std::exp(-2.0 * s / 100.0);
}

}  // namespace dietreport
