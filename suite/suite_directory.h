#pragma once
// Whether a program was started in a suite's directory. Every program of
// the suite works in the directory it is started from; started anywhere
// else it says so at once, naming what is missing and how to make a suite,
// instead of failing later on the first file it misses, or answering as if
// an empty suite had been asked (no food found where there is no food
// database).

#include <string>
#include <string_view>

#include "suite/suite_folders.h"

namespace rt {
class FileSystem;
}  // namespace rt

namespace suite {

// What a run reads of the suite's directory before anything else fails.
struct SuiteNeeds {
  bool data_directory = false;    // MORVADEX
  bool food_database = false;     // aNEW#
  bool colour_file = false;       // xcolor
  bool user_number_file = false;  // tempstor\ssn
};

// Refuses a run started outside a suite (in the host directory `root`),
// before it reads or writes anything: where there is no MORVADEX, a Failure
// of status 1 naming all of `needs` that are missing, in the order above:
// "cannot find MORVADEX and tempstor\ssn: not a suite's directory
// (dietrecord --new-suite DIR makes a suite)". In a suite (MORVADEX is
// there) only a missing food database is refused here ("cannot find aNEW#:
// the suite has no food database"), since a search would read it as no food
// found; any other missing file the run reports as it reads it. Only what
// does not exist counts as missing; what cannot be looked at is left to the
// run.
void RequireSuite(rt::FileSystem& fs, const std::string& root, const SuiteNeeds& needs);

}  // namespace suite
