#pragma once
// The four result files beside the diet records, one number text a line:
// H the meal averages, L the daily averages, M the day totals, N the day
// count. They replace the old four together or not at all, one run at a
// time per data directory (suite/data_commit.h).

#include <string_view>

#include "dietscan/averages.h"
#include "suite/data_commit.h"
#include "suite/diet_record.h"

namespace rt {
class Files;
}

namespace dietscan {

// The four files of the record's UserFileStem, the one the diet record was
// read by.
void WriteResultFiles(rt::Files& files, const DietRecord& record, const Averages& averages);

// The files the diet analysis replaces beside its commit record.
using suite::IsResultFileName;

}  // namespace dietscan
