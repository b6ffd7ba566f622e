// The backup and restore dialogues on a disk that fails: with the real
// command interpreter, every change a dialogue makes to the disk is failed in
// turn, with a full disk and with an input/output error. After each run no
// original is gone unless an identical copy stands on the receiving drive,
// every file under its real name is whole (an original or a file the
// receiving drive held before), no temporary file is left, the failure was
// shown, and the dialogue went on to its end with status 1.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "diskload/diskload.h"
#include "disksave/disksave.h"
#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/files/temporary_file.h"
#include "runtime/program/program.h"
#include "runtime/testing/command_test_runtime.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/logging_filesystem.h"

namespace {

using rt::testing::CommandTestRuntime;
using Tree = std::map<std::string, std::string>;  // relative path -> contents

using rt::testing::LoggingFileSystem;

// One dialogue run: the program, its keys, and the two sides. Paths are
// relative to the suite directory (drive C:); drive A: is its folder backup.
struct Scenario {
  const char* name;
  std::function<void(rt::CommandRuntime&)> program;
  std::vector<std::string> keys;
  std::string originals;      // the folder the data comes from
  std::string receiving;      // the folder it is copied to
  std::vector<std::string> moved;  // what a run without failure copies
  bool erases;                // ... and erases from the originals' side
};

// Test names and messages show the scenario by its name.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

const char kCompact[] = "MORVADEX/compact";
const char kBackup[] = "backup";

void RunDiskSave(rt::CommandRuntime& runtime) { disksave::DiskSave(runtime).Run(); }
void RunDiskLoad(rt::CommandRuntime& runtime) { diskload::DiskLoad(runtime).Run(); }

const Scenario kScenarios[] = {
    {"DiskSaveAllFilesAndErase", RunDiskSave,
     // used disk, A:, C:, all files, erase, and Y to the interpreter's question
     {"2", "A", "C", "1", "1", "Y"},
     kCompact, kBackup, {"12345678.9", "23456789.1", "98765432.1"}, true},
    {"DiskSaveFormatThenTwoFilesOneAtATimeAndErase", RunDiskSave,
     // new disk, A:, C:, format (Enter when the disk is in), one at a time,
     // erase, two files each confirmed, then finished
     {"1", "A", "C", "y", "", "2", "1", "12345678.9", "y", "1", "23456789.1", "Y", "2"},
     kCompact, kBackup, {"12345678.9", "23456789.1"}, true},
    {"DiskLoadAllFiles", RunDiskLoad, {"1", "A", "C"}, kBackup, kCompact,
     {"12345678.9", "23456789.1", "98765432.1"}, false},
    {"DiskLoadTwoSelectedFiles", RunDiskLoad,
     {"2", "A", "C", "12345678.9", "y", "y", "23456789.1", "Y", "n"}, kBackup, kCompact,
     {"12345678.9", "23456789.1"}, false},
};

// The suite before every run: three data files, a backup disk holding an
// older copy of one of them and a file of its own, and the data directory
// of the restore holding an older file and one the backup does not have.
Tree SuiteFor(const Scenario& dialogue) {
  Tree tree = {{"drives.cfg", "A: backup\n"}, {"xcolor", "N\r\n"}};
  const std::string from = dialogue.originals, to = dialogue.receiving;
  tree[from + "/12345678.9"] = "SMITH,JOHN\r\n10\r\n";
  tree[from + "/23456789.1"] = "JONES,MARY\r\n7\r\n" + std::string(3000, 'x') + "\r\n";
  tree[from + "/98765432.1"] = "BROWN,ALAN\r\n3\r\n";
  tree[to + "/12345678.9"] = "SMITH,JOHN\r\n4\r\n";  // an older copy
  tree[to + "/11111111.1"] = "GREEN,ANN\r\n1\r\n";
  return tree;
}

std::string Below(const std::string& folder, const std::string& path) {
  return path.rfind(folder + "/", 0) == 0 ? path.substr(folder.size() + 1) : "";
}

struct Result {
  int status = -1;
  std::string err, log, screen_log;
  Tree tree;
  long operations = 0;
  bool failed = false;
  std::vector<std::string> disk_log;
};

Result RunDialogue(const Scenario& dialogue, long fail_at, int error,
                   rt::FaultyFileSystem::Fault fault = rt::FaultyFileSystem::Fault::kOnce) {
  std::string keys;
  for (const std::string& key : dialogue.keys) keys += key + "\n";
  rt::RealFileSystem real;
  rt::FaultyFileSystem faulty(real, fail_at, error, fault);
  LoggingFileSystem logged(faulty);
  CommandTestRuntime t(keys, logged);
  for (const auto& [path, contents] : SuiteFor(dialogue)) t.WriteFile(path, contents);
  Result run;
  run.status = t.Run(dialogue.program);
  run.err = t.err();
  run.screen_log = t.log();
  for (const std::string& path : t.ListAll()) run.tree[path] = t.ReadFile(path);
  run.operations = faulty.operations();
  run.failed = faulty.failed();
  for (const rt::testing::DiskOperation& operation : logged.log()) {
    std::string shown = operation.Describe();
    for (size_t at; (at = shown.find(t.dir() + "/")) != std::string::npos;) {
      shown.erase(at, t.dir().size() + 1);
    }
    run.disk_log.push_back(shown);
  }
  return run;
}

// What the user reads on the screen for a failure: the interpreter's words
// for the cause.
std::string ShownCause(int error) {
  if (error == ENOSPC) return "Insufficient disk space";
  std::string cause = rt::CauseOf(error);
  cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  return cause;
}

// The files of `tree` that are not whole: every file must hold what one of
// the files of its name held before the run (an original, or the receiving
// side's old file); an original may be gone only when the receiving side
// holds an identical copy. Each problem is one line. A temporary is damage
// unless `crashed`: a disk that stopped dead keeps what a crash would.
std::vector<std::string> Damage(const Scenario& dialogue, const Tree& before, const Tree& after,
                                bool crashed = false) {
  std::vector<std::string> damage;
  for (const auto& [path, contents] : after) {
    if (crashed && rt::IsTemporaryName(path.substr(path.rfind('/') + 1))) continue;
    std::set<std::string> allowed;
    if (const auto it = before.find(path); it != before.end()) allowed.insert(it->second);
    const std::string name = Below(dialogue.receiving, path);
    if (!name.empty()) {
      if (const auto it = before.find(dialogue.originals + "/" + name); it != before.end()) {
        allowed.insert(it->second);
      }
    }
    if (allowed.empty()) {
      damage.push_back(path + " is a file that was not there and copies no original");
    } else if (!allowed.count(contents)) {
      damage.push_back(path + " is not whole: it holds " + std::to_string(contents.size()) +
                       " bytes that no file of its name held");
    }
  }
  for (const auto& [path, contents] : before) {
    const std::string name = Below(dialogue.originals, path);
    if (name.empty() || after.count(path)) continue;
    const auto copy = after.find(dialogue.receiving + "/" + name);
    if (copy == after.end() || copy->second != contents) {
      damage.push_back(path + " was erased with no identical copy on the receiving drive");
    }
  }
  return damage;
}

class DiskDialogueOnAFailingDisk : public ::testing::TestWithParam<Scenario> {};

TEST_P(DiskDialogueOnAFailingDisk, EveryChangeFailedInTurnKeepsEveryFileWhole) {
  const Scenario& dialogue = GetParam();
  const Tree before = SuiteFor(dialogue);

  // Without a failure the dialogue does its whole job.
  const Result clean = RunDialogue(dialogue, 0, ENOSPC);
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(Damage(dialogue, before, clean.tree), std::vector<std::string>{});
  for (const std::string& name : dialogue.moved) {
    const std::string original = dialogue.originals + "/" + name;
    const std::string copy = dialogue.receiving + "/" + name;
    EXPECT_EQ(clean.tree.count(copy) ? clean.tree.at(copy) : "<absent>", before.at(original))
        << copy;
    EXPECT_EQ(clean.tree.count(original) == 0, dialogue.erases) << original;
  }
  const long n = clean.operations;
  ASSERT_GT(n, 0);

  for (const int error : {ENOSPC, EIO}) {
    for (long k = 1; k <= n; ++k) {
      const Result run = RunDialogue(dialogue, k, error);
      ASSERT_TRUE(run.failed) << "operation " << k << " was not reached";
      SCOPED_TRACE("errno " + std::to_string(error) + ", operation " + std::to_string(k) +
                   " of " + std::to_string(n) + ": " +
                   run.disk_log[static_cast<size_t>(k - 1)]);
      EXPECT_EQ(Damage(dialogue, before, run.tree), std::vector<std::string>{});
      // The interpreter said what went wrong, on the screen.
      EXPECT_NE(run.screen_log.find(ShownCause(error)), std::string::npos) << run.screen_log;
      // The dialogue went on to its end and told the failure by its status;
      // it ends through the failure path only when the failure made it ask
      // for more than the script holds.
      EXPECT_EQ(run.status, 1);
      if (!run.err.empty()) {
        EXPECT_NE(run.err.find("end of input"), std::string::npos) << run.err;
      }
    }
  }
}

// A disk that stops dead at any change (a pulled stick, a power cut) loses no
// original: what it holds is what a crash at that step would leave, and an
// original is gone only where its whole copy stands.
TEST_P(DiskDialogueOnAFailingDisk, ADiskThatStopsDeadAtAnyChangeLosesNoOriginal) {
  const Scenario& dialogue = GetParam();
  const Tree before = SuiteFor(dialogue);
  const long n = RunDialogue(dialogue, 0, EIO).operations;
  ASSERT_GT(n, 0);
  for (long k = 1; k <= n; ++k) {
    const Result run = RunDialogue(dialogue, k, EIO, rt::FaultyFileSystem::Fault::kStopDead);
    ASSERT_TRUE(run.failed) << "operation " << k << " was not reached";
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(n) + ": " +
                 run.disk_log[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(Damage(dialogue, before, run.tree, true), std::vector<std::string>{});
    EXPECT_EQ(run.status, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogues, DiskDialogueOnAFailingDisk, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
