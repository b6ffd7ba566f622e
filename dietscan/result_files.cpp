#include "dietscan/result_files.h"

#include "runtime/files/files.h"
#include "suite/user_number.h"

namespace dietscan {

void WriteResultFiles(rt::Files& files, const UserNumber& user, const DietRecord& record,
                      const Averages& averages) {
  constexpr auto kOutput = rt::Files::Mode::kOutput;
  // The four files replace the old ones together, only once all are whole.
  files.file_set().HoldOutputs();

  files.OpenFile(UserFileStemOf(user.user_ssn) + "H", 1, kOutput);
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(averages.mavg[j][m], 1);
  }
  files.CloseFile(1);

  files.OpenFile(UserFileStemOf(user.user_ssn) + "L", 1, kOutput);
  for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(averages.davg[j], 1);
  files.CloseFile(1);

  files.OpenFile(UserFileStemOf(user.user_ssn) + "M", 1, kOutput);
  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    for (int j = 0; j < kNutrientCount; ++j) files.PrintNumberLine(averages.dtot[j][Cell(d)], 1);
  }
  files.CloseFile(1);

  files.OpenFile(UserFileStemOf(user.user_ssn) + "N", 1, kOutput);
  files.PrintNumberLine(record.day_count, 1);
  files.CloseFile(1);

  files.file_set().CommitOutputs();
}

}  // namespace dietscan
