#include "dietscan/dietscan.h"

#include <string>

#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "suite/data_commit.h"
#include "suite/diet_walk.h"
#include "suite/suite_directory.h"

namespace dietscan {

DietScan::DietScan(rt::Runtime& runtime, RatioTable ratios) : rt_(runtime), ratios_(ratios) {}

DietScan::DietScan(rt::Runtime& runtime, std::string user)
    : rt_(runtime), ratios_(kServingWeightTable), user_(std::move(user)) {}

void DietScan::Run() {
  RequireSuite(rt_.fs, rt_.root,
               {.data_directory = true, .colour_file = true, .user_number_file = user_.empty()});
  // One run at a time replaces the results in the data directory, and a
  // replacement that an earlier run left half done is finished first.
  GuardDataDirectory(rt_.files.file_set(), [this] {
    rt_.screen.PrintLine(suite::kWaitingForDataDirectory);
    rt_.screen.Sync();
  });
  ApplyColourSetting(rt_.files, rt_.screen);
  const UserNumber user = ReadUserNumber(rt_.files, rt_.screen, user_);
  const DietRecord record =
      LoadDietRecords(rt_.files, user.number, [this](const std::string& sentence) {
        RefuseRun(rt_.screen, sentence + "  " + std::string(kAborted));
      });
  const NutrientTotals totals = ListDiet(record);
  rt_.screen.ClearScreen();
  const NutrientAmounts amounts = ConvertNutrientTexts(record, totals);
  const Averages averages = ComputeAverages(record, amounts);
  WriteResultFiles(rt_.files, record, averages);
  FinishRun(rt_.screen);
}

NutrientTotals DietScan::ListDiet(const DietRecord& record) {
  DietListing listing;
  FoodComposition food;
  rt_.screen.ClearScreen();
  return WalkDiet(
      record, ratios_, listing, food, [&](float day) { ListDay(rt_.screen, day, listing); },
      [&](int meal, float entry) { ListEntry(rt_.screen, record, meal, entry, listing); },
      [&] { ShowFoodRecord(rt_.files, rt_.screen, listing, food); },
      [](const NutrientTotals&, int) {});
}

}  // namespace dietscan
