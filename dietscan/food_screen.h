#pragma once
// The food screen of the entry in hand: its food record (suite/food_record.h)
// read and shown with its labelled fields.

#include <array>
#include <string_view>

#include "dietscan/diet_listing.h"
#include "dietscan/suite_names.h"
#include "suite/food_record.h"
#include "suite/nutrients.h"

namespace rt {
class Files;
class Screen;
}  // namespace rt

namespace dietscan {

// The lines of the food screen for a record: the record itself, then each
// label of kFoodRecordFields joined with its field (Columns of the record).
// The lines and the texts they are joined in are held in a room of the
// calling thread's, valid until its next call.
using FoodScreenTexts = std::array<std::string_view, kFoodRecordFields.size() + 1>;
const FoodScreenTexts& FoodScreenLinesOf(std::string_view record);

// Reads the FoodRecord of the entry in hand (ReadFoodRecord) and shows it
// with its labelled fields.
void ShowFoodRecord(rt::Files& files, rt::Screen& screen, const DietListing& listing,
                    FoodComposition& food);

}  // namespace dietscan
