#include "suite/serving_weight_table.h"

#include <gtest/gtest.h>

#include <map>

namespace suite {
namespace {

float Ratio(int new_number) { return kServingWeightTable[new_number - 1]; }

TEST(ServingWeightTable, FixedRows) {
  const std::map<int, float> rows = {
      {1, 0.0f},      {2, 1.3886f},  {3, 1.89f},    {4, 0.9967f},
      {9, 1.0125f},   {46, 8.100001f}, {171, 0.4725f}, {226, 25.2f},
      {581, 0.8859f}, {582, 0.8859f}, {583, 0.9776f},
  };
  for (const auto& [n, ratio] : rows) EXPECT_EQ(Ratio(n), ratio) << "new number " << n;
  // 8.100001 is a float of its own, not the one nearest 8.1.
  EXPECT_NE(8.100001f, 8.1f);
}

TEST(ServingWeightTable, HowTheValuesAreSpread) {
  std::map<float, int> counts;
  for (int n = 1; n <= kServingWeightCount; ++n) ++counts[Ratio(n)];
  EXPECT_EQ(counts[0.0f], 166);
  EXPECT_EQ(counts[8.100001f], 9);
  EXPECT_EQ(counts[1.0125f], 37);
  for (const auto& [ratio, count] : counts) {
    if (ratio == 0.0f) continue;
    EXPECT_GE(ratio, 0.4725f);
    EXPECT_LE(ratio, 25.2f);
    if (ratio != 1.0125f) {
      EXPECT_LT(count, 37) << ratio << " is as frequent as 1.0125";
    }
  }
  EXPECT_EQ(counts.count(8.1f), 0u);
}

}  // namespace
}  // namespace suite
