#pragma once
// The four result files beside the diet records, one number text a line:
// H the meal averages, L the daily averages, M the day totals, N the day
// count. They replace the old four together or not at all.

#include "dietscan/averages.h"
#include "dietscan/diet_record.h"
#include "dietscan/start_up.h"

namespace rt {
class Files;
}

namespace dietscan {

void WriteResultFiles(rt::Files& files, const UserNumber& user, const DietRecord& record,
                      const Averages& averages);

}  // namespace dietscan
