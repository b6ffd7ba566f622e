// The report program: run in the suite's directory.

#include <iostream>
#include <string>
#include <vector>

#include "dietreport/dietreport.h"
#include "runtime/program/batch.h"
#include "suite/data_commit.h"

int main(int argc, char** argv) {
  return rt::RunBatch(
      "dietreport", dietreport::ParseOptions({argv + 1, argv + argc}),
      [](const dietreport::Options& options, rt::BatchRuntime& runtime) {
        return dietreport::ShowReport(options, runtime.fs, runtime.root, [] {
          std::cerr << "dietreport: " << suite::kWaitingForDataDirectory << "\n" << std::flush;
        });
      });
}
