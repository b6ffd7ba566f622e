#pragma once
// The analysis is written in the suite's shared names: the nutrients, the
// user number, the serving weights, the diet record and its entries, the
// food record, the portion and the nutrient totals (suite/).

namespace suite {}

namespace dietscan {
using namespace suite;
}  // namespace dietscan
