#pragma once
// The analysis is written in the suite's shared names (suite/): the
// nutrients, the user number, the serving weights, the diet record and its
// entries, the food record, the portion, the nutrient totals, the colour
// setting and the data directory's guard. Each name is taken one by one, so
// that what dietscan uses of the suite stands here in one list.

#include "suite/colour_setting.h"
#include "suite/data_commit.h"
#include "suite/diet_record.h"
#include "suite/diet_walk.h"
#include "suite/food_record.h"
#include "suite/nutrient_totals.h"
#include "suite/nutrients.h"
#include "suite/portion.h"
#include "suite/serving_weight_table.h"
#include "suite/suite_directory.h"
#include "suite/user_number.h"

namespace dietscan {

using suite::ApplyColourSetting;
using suite::ByDay;
using suite::ByDayMeal;
using suite::ByMeal;
using suite::ByNutrient;
using suite::Cell;
using suite::Columns;
using suite::DietRecord;
using suite::FoodComposition;
using suite::FoodRecordField;
using suite::GuardDataDirectory;
using suite::LoadDietRecords;
using suite::NutrientTotals;
using suite::RatioTable;
using suite::ReadFoodRecord;
using suite::RequireSuite;
using suite::UserOfRun;
using suite::kFoodRecordFields;
using suite::kImpossibleNumber;
using suite::kMealNames;
using suite::kNutrientCount;
using suite::kServingWeightTable;

}  // namespace dietscan
