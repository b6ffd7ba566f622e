#pragma once
// The sample suite (examples/suite, named by SAMPLE_SUITE) copied into a
// scratch directory, for the tests that run the built programs on it, and
// the same with old result files of its user that no run can write.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/testing/scratch_directory.h"

namespace tests {

namespace fs = std::filesystem;
using rt::testing::FileTree;
using rt::testing::FilesBelow;
using rt::testing::ReadWholeFile;
using rt::testing::WriteWholeFile;

// A copy of the sample suite in suite(), with the folder of drive A: made;
// removed at the end.
class ScratchSuite {
 public:
  ScratchSuite() {
    fs::copy(SAMPLE_SUITE, suite(), fs::copy_options::recursive);
    fs::create_directories(suite() / "backup-disk");
  }
  fs::path top() const { return top_.path(); }
  fs::path suite() const { return top() / "suite"; }
  fs::path data() const { return suite() / "MORVADEX"; }

 private:
  rt::testing::ScratchDirectory top_{"suite"};
};

// The letters of the four result files.
inline constexpr std::string_view kResultLetters[] = {"H", "L", "M", "N"};

// A copy of the sample suite whose user has four result files that no run
// can write (each names its letter): a run that does not finish must leave
// exactly these.
class SuiteWithOldResults : public ScratchSuite {
 public:
  SuiteWithOldResults() { PutOldResults(); }

  fs::path Result(std::string_view letter) const {
    return data() / ("12345678.9" + std::string(letter));
  }
  // The old result files by letter.
  FileTree OldResults() const {
    FileTree old;
    for (const std::string_view letter : kResultLetters) {
      old[std::string(letter)] = " old " + std::string(letter) + "\r\n";
    }
    return old;
  }
  void PutOldResults() const {
    for (const auto& [letter, contents] : OldResults()) WriteWholeFile(Result(letter), contents);
  }
  // The result files as they are now, by letter (a missing one is absent).
  FileTree Results() const {
    FileTree now;
    for (const std::string_view letter : kResultLetters) {
      if (fs::exists(Result(letter))) now[std::string(letter)] = ReadWholeFile(Result(letter));
    }
    return now;
  }
};

}  // namespace tests
