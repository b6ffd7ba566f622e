#pragma once
// DIETSCAN: the batch analysis of one user's recorded diet.
//
// One straight run, stage after stage, with no dialogue: the colour setting,
// the user number, the diet record files, the listing of every entry with its
// food record, portion and nutrient totals, the averages, the four result
// files and the completion message. Each stage fills a table of its own
// (start_up.h to result_files.h) and hands it on; later stages only read it.
// Every screen, file and number operation goes through the run-time
// services, so a whole run works inside a test on a virtual screen.

#include <string>

#include "dietscan/averages.h"
#include "dietscan/diet_listing.h"
#include "dietscan/food_screen.h"
#include "dietscan/result_files.h"
#include "dietscan/start_up.h"
#include "runtime/program/program.h"
#include "suite/diet_record.h"
#include "suite/nutrient_totals.h"
#include "suite/portion.h"
#include "suite/serving_weight_table.h"

namespace dietscan {

class DietScan {
 public:
  // `ratios`: the VolumeRatio of every new number.
  explicit DietScan(rt::Runtime& runtime, RatioTable ratios = RatioTable(kServingWeightTable));
  // For the user `user` (--user) instead of the one of tempstor\ssn.
  DietScan(rt::Runtime& runtime, std::string user);

  // The whole run. Ends through rt::EndProgram (completion) or a Failure (a
  // failing file operation; status 2 for refused input).
  void Run();

 private:
  // The entry loop (suite::WalkDiet): every entry of every day, in listing
  // order, listed, its food record shown, its portion converted and its
  // nutrients added.
  NutrientTotals ListDiet(const DietRecord& record);

  rt::Runtime& rt_;
  RatioTable ratios_;
  std::string user_;  // empty: the number in tempstor\ssn
};

}  // namespace dietscan
