#include "dietscan/result_files.h"

#include "runtime/files/files.h"

namespace dietscan {

void WriteResultFiles(rt::Files& files, const DietRecord& record, const Averages& averages) {
  constexpr auto kOutput = rt::Files::Mode::kOutput;
  // The four files replace the old ones together, only once all are whole.
  files.file_set().HoldOutputs();

  files.OpenFile(record.user_file_stem + "H", 1, kOutput);
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(averages.meal_averages[j][m], 1);
  }
  files.CloseFile(1);

  files.OpenFile(record.user_file_stem + "L", 1, kOutput);
  for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(averages.daily_averages[j], 1);
  files.CloseFile(1);

  files.OpenFile(record.user_file_stem + "M", 1, kOutput);
  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(averages.day_totals[j][Cell(d)], 1);
  }
  files.CloseFile(1);

  files.OpenFile(record.user_file_stem + "N", 1, kOutput);
  files.PrintNumberLine(record.day_count, 1);
  files.CloseFile(1);

  files.file_set().CommitOutputs();
}

}  // namespace dietscan
