// A test driver, not part of the suite: dietrecord run outside its dialogue
// (its arguments from the command line after k, after "foods=DIR" for the
// food database a new suite copies) in the current directory on
// the real disk, killed by SIGKILL just before its k-th change to the disk
// (0 never). Without a kill it reports the number of changes the run makes
// on standard error, so that a test can kill a run at every one of them.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "dietrecord/dietrecord.h"
#include "runtime/files/filesystem.h"
#include "tests/killing_filesystem.h"

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  crash_driver::kill_at = std::atol(argv[1]);
  std::vector<std::string> args(argv + 2, argv + argc);
  // "foods=DIR" first: the food database a new suite copies.
  dietrecord::Surroundings around;
  if (args[0].starts_with("foods=")) {
    around.food_database = args[0].substr(6);
    args.erase(args.begin());
  }
  const rt::Parsed<dietrecord::Options> parsed = dietrecord::ParseOptions(args);
  rt::BatchResult outcome;
  if (const auto* answer = std::get_if<rt::BatchResult>(&parsed)) {
    outcome = *answer;
  } else {
    rt::RealFileSystem real;
    crash_driver::KillingFileSystem fs(real);
    rt::BatchRuntime runtime{fs, std::filesystem::current_path().string()};
    outcome = rt::RunBatchBody(runtime, "dietrecord", [&](rt::BatchRuntime& r) {
      return dietrecord::RunOutsideDialogue(std::get<dietrecord::Options>(parsed), r.fs, r.root,
                                            around);
    });
  }
  std::cout << outcome.out;
  std::cerr << outcome.err << "changes " << crash_driver::changes << "\n";
  return outcome.status;
}
