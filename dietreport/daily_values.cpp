#include "dietreport/daily_values.h"

#include <array>

#include "dietscan/nutrients.h"

namespace dietreport {

namespace {

using namespace dietscan;

struct Entry {
  int nutrient;
  double amount;
};

// As published: CALO 2,000 kcal (the reference intake); PROT 50 g, FAT 65 g,
// CARB 300 g, SATF 20 g, CHOL 300 mg, SODI 2,400 mg, POTA 3,500 mg (DRVs);
// CALC 1,000 mg, IRON 18 mg, MAGN 400 mg, PHOS 1,000 mg, ZINC 15 mg,
// VITC 60 mg, THIA 1.5 mg, RIBO 1.7 mg, NIAC 20 mg, VIB6 2.0 mg, FOLA
// (folate) 400 micrograms, VB12 6 micrograms, VITA 5,000 IU, VITE 30 IU
// (RDIs). Stored here in the record fields' units, which are the same except
// for magnesium, kept in grams: 400 mg is 0.4 g.
constexpr std::array<Entry, 22> kDailyValues = {{
    {CALO, 2000},
    {PROT, 50},
    {FAT, 65},
    {CARB, 300},
    {CALC, 1000},
    {IRON, 18},
    {MAGN, 0.4},
    {PHOS, 1000},
    {POTA, 3500},
    {SODI, 2400},
    {ZINC, 15},
    {VITC, 60},
    {THIA, 1.5},
    {RIBO, 1.7},
    {NIAC, 20},
    {VIB6, 2.0},
    {FOLA, 400},
    {VB12, 6},
    {VITA, 5000},
    {VITE, 30},
    {SATF, 20},
    {CHOL, 300},
}};

}  // namespace

std::optional<double> DailyValueOf(int nutrient) {
  for (const Entry& entry : kDailyValues) {
    if (entry.nutrient == nutrient) return entry.amount;
  }
  return std::nullopt;
}

}  // namespace dietreport
