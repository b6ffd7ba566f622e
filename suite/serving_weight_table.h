// The serving-weight table: the VolumeRatio of every new food number.
//
// A food's VolumeRatio is 226.8 divided by the grams of one cup of it,
// rounded to four decimals; it turns nominal grams of a volume measure into
// grams of the food. Foods eaten by the piece have no cup measure and hold 0.
// The values are single precision and written from their decimal text, so
// the table reproduces exactly the floats the portion conversion relies on.
//
// The definition lives in serving_weight_table.cpp, which tools/foodgen
// generates together with the food database; do not edit it by hand.
#pragma once

namespace suite {

inline constexpr int kServingWeightCount = 583;

// VolumeRatio of new number n (1 to kServingWeightCount) at [n - 1].
extern const float kServingWeightTable[kServingWeightCount];

}  // namespace suite
