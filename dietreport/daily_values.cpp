#include "dietreport/daily_values.h"

#include <array>

#include "suite/nutrients.h"

namespace dietreport {

namespace {

using namespace suite;

struct Entry {
  int nutrient;
  double amount;
  bool limit = false;
};

// In the record fields' units, which are the regulation's own except for
// magnesium, which the records keep in grams.
constexpr std::array<Entry, 22> kDailyValues = {{
    {CALO, 2000},  // kcal, the reference intake
    {PROT, 50},    // g, DRV
    {FAT, 65, true},     // g, DRV
    {CARB, 300},   // g, DRV
    {CALC, 1000},  // mg, RDI
    {IRON, 18},    // mg, RDI
    {MAGN, 0.4},   // g: the RDI of 400 mg
    {PHOS, 1000},  // mg, RDI
    {POTA, 3500},  // mg, DRV
    {SODI, 2400, true},  // mg, DRV
    {ZINC, 15},    // mg, RDI
    {VITC, 60},    // mg, RDI
    {THIA, 1.5},   // mg, RDI
    {RIBO, 1.7},   // mg, RDI
    {NIAC, 20},    // mg, RDI
    {VIB6, 2.0},   // mg, RDI
    {FOLA, 400},   // micrograms, RDI of folate
    {VB12, 6},     // micrograms, RDI
    {VITA, 5000},  // IU, RDI
    {VITE, 30},    // IU, RDI
    {SATF, 20, true},    // g, DRV
    {CHOL, 300, true},   // mg, DRV
}};

}  // namespace

std::optional<DailyValue> DailyValueOf(int nutrient) {
  for (const Entry& entry : kDailyValues) {
    if (entry.nutrient == nutrient) return DailyValue{entry.amount, entry.limit};
  }
  return std::nullopt;
}

}  // namespace dietreport
