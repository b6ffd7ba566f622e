#include "dietscan/dietscan.h"

#include <string>

#include "runtime/files/files.h"
#include "runtime/display/screen.h"
#include "suite/data_commit.h"

namespace dietscan {

DietScan::DietScan(rt::Runtime& runtime, RatioTable ratios) : rt_(runtime), ratios_(ratios) {}

void DietScan::Run() {
  // One run at a time replaces the results in the data directory, and a
  // replacement that an earlier run left half done is finished first.
  GuardDataDirectory(rt_.files, [this] {
    rt_.screen.PrintLine(kWaitingForLock);
    rt_.screen.Sync();
  });
  ApplyColourSetting(rt_.files, rt_.screen);
  const UserNumber user = ReadUserNumber(rt_.files, rt_.screen);
  const DietRecord record =
      LoadDietRecords(rt_.files, user.user_ssn, [this](const std::string& sentence) {
        RefuseRun(rt_.screen, sentence + "  " + std::string(kAborted));
      });
  const NutrientTotals totals = ListDiet(record);
  rt_.screen.ClearScreen();
  const NutrientAmounts amounts = ConvertNutrientTexts(record, totals);
  const Averages averages = ComputeAverages(record, amounts);
  WriteResultFiles(rt_.files, user, record, averages);
  FinishRun(rt_.screen);
}

NutrientTotals DietScan::ListDiet(const DietRecord& record) {
  DietListing listing;
  FoodComposition food;
  Portion portion;
  NutrientTotals totals;
  rt_.screen.ClearScreen();
  const float days = record.day_count;
  for (float day = 1; day <= days; day = day + 1) {
    ListDay(rt_.screen, day, listing);
    for (int m = 1; m <= 6; ++m) {
      const float entries = record.meal_entry_count[m][Cell(day)];
      for (float e = 1; e <= entries; e = e + 1) {
        ListEntry(rt_.screen, record, m, e, listing);
        ShowFoodRecord(rt_.files, rt_.screen, listing, food);
        ConvertPortion(listing, food, record, ratios_, portion);
        for (int k = 1; k <= 6; ++k) {
          if (portion.in_meal[k]) {
            AccumulateEntry(listing.current_day, static_cast<float>(k), food, portion, totals);
          }
        }
      }
    }
    // The running numbers of the next day start again from 1.
    portion.day_entry_number = 0;
  }
  return totals;
}

}  // namespace dietscan
