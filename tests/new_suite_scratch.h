#pragma once
// A scratch folder with a new suite of user 123456789 in it, made by
// dietrecord itself (DIETRECORD_PATH), for the tests that run the built
// programs on a suite as a user makes one.

#include <filesystem>
#include <stdexcept>

#include "runtime/testing/scratch_directory.h"
#include "tests/processes.h"

namespace processes {

class NewSuiteScratch {
 public:
  NewSuiteScratch() {
    const Ended made = RunToEnd(DIETRECORD_PATH, {"--new-suite", "suite", "--user", "123456789"},
                                top());
    if (!Exited(made, 0)) throw std::runtime_error("no new suite: " + made.err);
  }
  std::filesystem::path top() const { return top_.path(); }
  std::filesystem::path suite() const { return top() / "suite"; }
  std::filesystem::path data() const { return suite() / "MORVADEX"; }

 private:
  rt::testing::ScratchDirectory top_{"dietrecord"};
};

}  // namespace processes
