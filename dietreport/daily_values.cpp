#include "dietreport/daily_values.h"

#include <array>

#include "suite/nutrients.h"

namespace dietreport {

namespace {

using namespace suite;

struct Entry {
  int nutrient;
  double amount;
  DvKind kind = DvKind::kGoal;
};

constexpr DvKind kLimit = DvKind::kLimit, kReference = DvKind::kReference;

// In the record fields' units, which are the regulation's own except for
// magnesium, which the records keep in grams.
constexpr std::array<Entry, 18> k2016 = {{
    {PROT, 50},               // g, DRV
    {FAT, 78, kReference},    // g, DRV
    {CARB, 275, kReference},  // g, DRV (total carbohydrate)
    {CALC, 1300},             // mg, RDI
    {IRON, 18},               // mg, RDI
    {MAGN, 0.42},             // g: the RDI of 420 mg
    {PHOS, 1250},             // mg, RDI
    {POTA, 4700},             // mg, RDI
    {SODI, 2300, kLimit},     // mg, DRV
    {ZINC, 11},               // mg, RDI
    {VITC, 90},               // mg, RDI
    {THIA, 1.2},              // mg, RDI
    {RIBO, 1.3},              // mg, RDI
    {NIAC, 16},               // mg NE, RDI
    {VIB6, 1.7},              // mg, RDI
    {FOLA, 400},              // micrograms DFE, RDI
    {VB12, 2.4},              // micrograms, RDI
    {CHOL, 300, kLimit},      // mg, DRV
}};

constexpr std::array<Entry, 20> k1995 = {{
    {PROT, 50},             // g, DRV
    {FAT, 65, kLimit},      // g, DRV
    {CARB, 300, kReference},  // g, DRV (total carbohydrate)
    {CALC, 1000},           // mg, RDI
    {IRON, 18},             // mg, RDI
    {MAGN, 0.4},            // g: the RDI of 400 mg
    {PHOS, 1000},           // mg, RDI
    {POTA, 3500},           // mg, DRV
    {SODI, 2400, kLimit},   // mg, DRV
    {ZINC, 15},             // mg, RDI
    {VITC, 60},             // mg, RDI
    {THIA, 1.5},            // mg, RDI
    {RIBO, 1.7},            // mg, RDI
    {NIAC, 20},             // mg, RDI
    {VIB6, 2.0},            // mg, RDI
    {FOLA, 400},            // micrograms, RDI of folate
    {VB12, 6},              // micrograms, RDI
    {VITA, 5000},           // IU, RDI
    {VITE, 30},             // IU, RDI
    {CHOL, 300, kLimit},    // mg, DRV
}};

template <size_t N>
std::optional<DailyValue> Find(const std::array<Entry, N>& table, int nutrient) {
  for (const Entry& entry : table) {
    if (entry.nutrient == nutrient) return DailyValue{entry.amount, entry.kind};
  }
  return std::nullopt;
}

}  // namespace

std::optional<DailyValue> DailyValueOf(int nutrient, DvEdition edition) {
  return edition == DvEdition::k2016 ? Find(k2016, nutrient) : Find(k1995, nutrient);
}

std::string_view DvEditionName(DvEdition edition) {
  return edition == DvEdition::k2016
             ? "21 CFR 101.9(c)(8)(iv) and (c)(9) as revised in 2016 (81 FR 33742), on labels "
               "since 2020"
             : "21 CFR 101.9(c)(8)(iv) and (c)(9) before the 2016 revision (RDIs of 60 FR 67164, "
               "1995)";
}

}  // namespace dietreport
