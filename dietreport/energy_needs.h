#pragma once
// A person's energy needs from height, weight and physical activity: the
// estimated energy requirement (EER) of the DRI report for energy
// (National Academies of Sciences, Engineering, and Medicine, "Dietary
// Reference Intakes for Energy", 2023), a resting energy estimate for the
// check of under-reporting, and protein per kg of body weight.

#include <optional>
#include <string_view>

#include "dietreport/reference_intakes.h"

namespace dietreport {

// The four physical activity categories of the EER equations.
enum class Activity { kInactive, kLow, kActive, kVery };

struct Body {
  double height_cm = 0;
  double weight_kg = 0;
  Activity activity = Activity::kInactive;
};

// Heights and weights the report takes, as whole or decimal figures: what
// a person of 3 years or more can measure.
inline constexpr double kMinHeightCm = 50, kMaxHeightCm = 272;
inline constexpr double kMinWeightKg = 10, kMaxWeightKg = 635;

// "inactive", "low active", "active", "very active".
std::string_view ActivityName(Activity activity);

// The EER in kcal a day for ages 3 and up, or nothing: below 3 years, and
// in pregnancy and lactation, whose equations need the week of gestation
// or the months since birth.
std::optional<double> EstimatedEnergyRequirement(const LifeStage& stage, const Body& body);

// Resting energy, kcal a day (Mifflin-St Jeor, 1990), for adults of 19 years
// or more; nothing for younger people.
std::optional<double> RestingEnergy(const LifeStage& stage, const Body& body);

// The Goldberg cut-off (Goldberg et al. 1991, as calculated by Black 2000,
// Int J Obes 24:1119) of reported energy over resting energy below which a
// record of `days` days is unlikely to be one person's usual intake:
// 1.55 x exp(-2 x S / 100), S = sqrt(23^2 / days + 8.5^2 + 15^2).
double GoldbergCutOff(double days);

// The protein RDA per kg of body weight of adults.
inline constexpr double kProteinGramsPerKg = 0.8;

}  // namespace dietreport
