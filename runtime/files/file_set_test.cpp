#include "runtime/files/file_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/testing/counting_filesystem.h"
#include "runtime/testing/failure_of.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

using Mode = Files::Mode;
using testing::FailureOf;

// The files the guarded commits below replace.
bool kHAndL(std::string_view name) { return name == "h" || name == "l"; }

// The outputs of a set are written through the channels of a Files, whose
// set it is.
class FileSetTest : public ::testing::Test {
 protected:
  testing::TestRuntime t_;
  RealFileSystem fs_;
};

TEST_F(FileSetTest, AnUnclosedOutputLeavesTheOldFileAndNoTemporary) {
  t_.WriteFile("H", "old");
  {
    Files files(fs_, t_.dir());
    files.OpenFile("H", 1, Mode::kOutput);
    files.PrintNumberLine(1.0f, 1);
    files.file_set().HoldOutputs();
    files.OpenFile("L", 2, Mode::kOutput);
    files.CloseFile(2);  // held, never committed
  }
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"H"});
  EXPECT_EQ(t_.ReadFile("H"), "old");
}

// A guarded run looks its directory up once: the lock and the record, each
// not there as written, take one listing of it together, and the outputs
// there one look each at their own name; the names still match whatever
// their case (the lock here is an old one in capitals, and goes at the
// release).
TEST_F(FileSetTest, AGuardedRunLooksItsDirectoryUpOnce) {
  t_.WriteFile("DATA/LOCK", "");
  t_.WriteFile("DATA/H", "old H");
  testing::CountingFileSystem counting(fs_);
  Files files(counting, t_.dir());
  FileSet& set = files.file_set();
  set.GuardCommits(
      "data\\lock", "data\\record", [](std::string_view name) { return name == "H" || name == "new"; },
      nullptr);
  // "data", the lock and the record as written; the suite for "data",
  // DATA for both names, and the sweep of DATA.
  EXPECT_EQ(counting.stats, 3);
  EXPECT_EQ(counting.listings, 3);
  counting.Reset();
  set.HoldOutputs();
  for (const char* name : {"data\\H", "data\\new"}) {
    files.OpenFile(name, 1, Mode::kOutput);
    files.PrintNumberLine(2.0f, 1);
    files.CloseFile(1);
  }
  set.CommitOutputs();
  EXPECT_EQ(counting.listings, 1);  // for "new", which is not there in any case
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{"DATA/H", "DATA/new"}));
  EXPECT_EQ(t_.ReadFile("DATA/H"), " 2\r\n");
}

TEST_F(FileSetTest, HeldOutputsAreReplacedTogetherOnCommit) {
  t_.WriteFile("H", "old H");
  t_.WriteFile("L", "old L");
  Files files(fs_, t_.dir());
  files.file_set().HoldOutputs();
  for (const char* name : {"H", "L", "M"}) {
    files.OpenFile(name, 1, Mode::kOutput);
    files.PrintNumberLine(2.0f, 1);
    files.CloseFile(1);
  }
  EXPECT_EQ(t_.ReadFile("H"), "old H");
  EXPECT_EQ(t_.ReadFile("L"), "old L");
  EXPECT_FALSE(t_.Exists("M"));
  files.file_set().CommitOutputs();
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{"H", "L", "M"}));
  for (const char* name : {"H", "L", "M"}) EXPECT_EQ(t_.ReadFile(name), " 2\r\n");
  // After a commit, outputs are renamed at their close again.
  files.OpenFile("H", 1, Mode::kOutput);
  files.CloseFile(1);
  EXPECT_EQ(t_.ReadFile("H"), "");
}

// Two held files in D replaced together under the guard of D's lock and
// commit record, with the k-th change to the disk failed (once, or from then
// on, as a crash stops every change), for every k the commit reaches. Right
// after the failure, the report names the file, the record or the directory
// and the cause, and a failure before the record is in place leaves the old
// files and no temporary. Whatever the failure, the next start's guard
// leaves both files old or both new, and no temporary, lock or record.
TEST_F(FileSetTest, AGuardedCommitIsWhollyOldOrWhollyNewAfterAnyFailedStep) {
  const char kLock[] = "D\\.lock";
  const char kRecord[] = "D\\.commit";
  auto run = [&](FileSystem& fs) {
    Files files(fs, t_.dir());
    FileSet& set = files.file_set();
    set.GuardCommits(kLock, kRecord, kHAndL, nullptr);
    set.HoldOutputs();
    files.OpenFile("D\\h", 1, Mode::kOutput);
    files.PrintNumberLine(1.0f, 1);
    files.CloseFile(1);
    files.OpenFile("D\\l", 1, Mode::kOutput);
    files.PrintNumberLine(2.0f, 1);
    files.CloseFile(1);
    set.CommitOutputs();
  };
  using Fault = FaultyFileSystem::Fault;
  for (const bool with_old : {true, false}) {
    for (const Fault fault : {Fault::kOnce, Fault::kStopDead}) {
      SCOPED_TRACE(std::string(with_old ? "old files in place" : "no old files") +
                   (fault == Fault::kOnce ? ", one failure" : ", stopped dead"));
      const auto setup = [&] {
        std::filesystem::remove_all(t_.dir() + "/D");
        t_.MakeDir("D");
        if (with_old) {
          t_.WriteFile("D/h", "old h");
          t_.WriteFile("D/l", "old l");
        }
      };
      const std::vector<std::string> old_names =
          with_old ? std::vector<std::string>{"D/h", "D/l"} : std::vector<std::string>{};
      long clean_operations = 0;
      {
        setup();
        FaultyFileSystem counting(fs_, 0, EIO);
        run(counting);
        clean_operations = counting.operations();
        ASSERT_EQ(t_.ListAll(), (std::vector<std::string>{"D/h", "D/l"}));
      }
      // Per file: create, append, sync, close; the record: create, append,
      // sync, close, rename, directory sync; four renames and syncs after.
      ASSERT_EQ(clean_operations, 8 + 6 + 2 + 1 + 1);
      bool decided = false;  // the record was in place before the failure
      for (long k = 1; k <= clean_operations; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        setup();
        FaultyFileSystem faulty(fs_, k, EIO, fault);
        const std::string message = FailureOf([&] { run(faulty); });
        EXPECT_TRUE(faulty.failed());
        EXPECT_TRUE(message == "cannot open D\\h: input/output error" ||
                    message == "cannot write D\\h: input/output error" ||
                    message == "cannot open D\\l: input/output error" ||
                    message == "cannot write D\\l: input/output error" ||
                    message == "cannot write D\\.commit: input/output error" ||
                    message == "cannot write D: input/output error" ||
                    message == "cannot remove D\\.commit: input/output error")
            << message;
        if (std::filesystem::exists(t_.dir() + "/D/.commit")) decided = true;
        if (!decided && fault == Fault::kOnce) {
          EXPECT_EQ(t_.ListAll(), old_names);
          if (with_old) {
            EXPECT_EQ(t_.ReadFile("D/h") + t_.ReadFile("D/l"), "old hold l");
          }
        }
        FileSet(fs_, t_.dir()).GuardCommits(kLock, kRecord, kHAndL, nullptr);  // the next start
        const std::vector<std::string> now = t_.ListAll();
        const std::string contents = now.size() == 2 ? t_.ReadFile("D/h") + t_.ReadFile("D/l") : "";
        const bool wholly_old = now == old_names && (!with_old || contents == "old hold l");
        const bool wholly_new =
            now == std::vector<std::string>{"D/h", "D/l"} && contents == " 1\r\n 2\r\n";
        EXPECT_TRUE(wholly_old || wholly_new) << ::testing::PrintToString(now) << " " << contents;
      }
      EXPECT_TRUE(decided);
    }
  }
}

// A commit that also removes a file: the removal is named in the record and
// made after the renames, so that after a failure at any step and the next
// start the set is wholly old (the file still there) or wholly new (gone).
// Only a file the guard allows is removed; a missing one is passed over.
TEST_F(FileSetTest, ARemovalInACommitGoesWithTheSet) {
  const char kLock[] = "D\\.lock";
  const char kRecord[] = "D\\.commit";
  const CommitTargets only_r = [](std::string_view name) { return name == "r" || name == "gone"; };
  const CommitTargets targets = [](std::string_view name) {
    return name == "h" || name == "r" || name == "gone";
  };
  auto run = [&](FileSystem& fs) {
    Files files(fs, t_.dir());
    FileSet& set = files.file_set();
    set.GuardCommits(kLock, kRecord, targets, nullptr, only_r);
    set.HoldOutputs();
    files.OpenFile("D\\h", 1, Mode::kOutput);
    files.PrintLine("new h", 1);
    files.CloseFile(1);
    set.RemoveInCommit("D\\R");  // found as DOS names are
    set.RemoveInCommit("D\\gone");
    set.CommitOutputs();
  };
  const auto setup = [&] {
    std::filesystem::remove_all(t_.dir() + "/D");
    t_.WriteFile("D/h", "old h");
    t_.WriteFile("D/r", "old r");
  };
  setup();
  FaultyFileSystem counting(fs_, 0, EIO);
  run(counting);
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"D/h"});
  EXPECT_EQ(t_.ReadFile("D/h"), "new h\r\n");
  for (long k = 1; k <= counting.operations(); ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    setup();
    FaultyFileSystem faulty(fs_, k, EIO, FaultyFileSystem::Fault::kStopDead);
    FailureOf([&] { run(faulty); });
    // The next start.
    FileSet(fs_, t_.dir()).GuardCommits(kLock, kRecord, targets, nullptr, only_r);
    const std::vector<std::string> now = t_.ListAll();
    const bool wholly_old = now == std::vector<std::string>{"D/h", "D/r"} &&
                            t_.ReadFile("D/h") == "old h" && t_.ReadFile("D/r") == "old r";
    const bool wholly_new =
        now == std::vector<std::string>{"D/h"} && t_.ReadFile("D/h") == "new h\r\n";
    EXPECT_TRUE(wholly_old || wholly_new) << ::testing::PrintToString(now);
  }

  setup();
  FileSet set(fs_, t_.dir());
  set.GuardCommits(kLock, kRecord, targets, nullptr, only_r);
  set.HoldOutputs();
  EXPECT_EQ(FailureOf([&] { set.RemoveInCommit("D\\h"); }),
            "cannot remove D\\h: it is not a file this program replaces");
}

// A disk whose locks fail with one error, in a folder that can or cannot
// be written.
class RefusingLocks : public ForwardingFileSystem {
 public:
  RefusingLocks(FileSystem& inner, int lock_error, int writable)
      : ForwardingFileSystem(inner), lock_error_(lock_error), writable_(writable) {}
  int Lock(const std::string&, bool, std::unique_ptr<FileLock>*) override { return lock_error_; }
  int CheckWritable(const std::string&) override { return writable_; }

 private:
  int lock_error_, writable_;
};

// Only a folder that cannot be written goes without the lock (nothing will
// be replaced there either); any other failure to lock fails the run with
// one sentence, before the record of an earlier run is touched.
TEST_F(FileSetTest, OnlyAFolderThatCannotBeWrittenGoesWithoutTheLock) {
  struct Case {
    int lock_error, writable;
    const char* failure;  // nullptr: passed over
  };
  const Case cases[] = {
      {EACCES, 0, "cannot lock D\\.lock: access denied"},
      {kNotALockFile, 0,
       "cannot lock D\\.lock: not a regular file (a link, a folder, a pipe or a device)"},
      {EIO, 0, "cannot lock D\\.lock: input/output error"},
      {EDEADLK, 0, nullptr},  // set below: the system's words
      {EACCES, EACCES, nullptr},
      {EROFS, EROFS, nullptr},
      {ENOENT, ENOENT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock_error) + ", folder " + std::to_string(c.writable));
    t_.WriteFile("D/h", "old h");
    t_.WriteFile("D/.h.tmp-7-1", "new h");
    t_.WriteFile("D/.commit", EncodeCommitRecord({{"D/.h.tmp-7-1", "D/h"}}));
    const std::vector<std::string> before = t_.ListAll();
    RefusingLocks refusing(fs_, c.lock_error, c.writable);
    FileSet set(refusing, t_.dir());
    const std::string failure =
        FailureOf([&] { set.GuardCommits("D\\.lock", "D\\.commit", kHAndL, nullptr); });
    if (c.writable != 0) {
      EXPECT_EQ(failure, "no failure");
    } else {
      EXPECT_EQ(failure, c.failure != nullptr ? std::string(c.failure)
                                              : "cannot lock D\\.lock: " + CauseOf(c.lock_error));
    }
    EXPECT_EQ(t_.ListAll(), before);
    EXPECT_EQ(t_.ReadFile("D/h"), "old h");
  }
}

// A reader takes the writers' lock and finishes what a writer left decided;
// what it may not do (a folder it cannot write) it tells instead, and it
// never takes a set half replaced for a whole one.
TEST(GuardReads, ReadsUnderTheLockAfterAPendingReplacementOrSaysItIsBeingReplaced) {
  using Guard = FileSet::ReadGuard;
  constexpr char kLock[] = "D\\.lock", kRecord[] = "D\\.commit";
  const std::string record = EncodeCommitRecord({{"D/.h.tmp-7-1", "D/h"}});
  const struct {
    const char* what;
    bool read_only, directory, pending, lock_file, leftover;
    Guard guard;
    std::string why, h;  // what *why and D/h hold after
  } cases[] = {
      {"nothing pending", false, true, false, false, false, Guard::kLocked, "", "old"},
      {"a pending set finished", false, true, true, false, false, Guard::kLocked, "", "new"},
      {"a leftover temporary stays", false, true, false, false, true, Guard::kLocked, "", "old"},
      {"no directory", false, false, false, false, false, Guard::kUnlocked, "", ""},
      {"read-only, nothing pending", true, true, false, false, false, Guard::kUnlocked, "", "old"},
      {"read-only, pending, no lock file", true, true, true, false, false, Guard::kBeingReplaced,
       "D: write-protected", "old"},
      {"read-only, pending, a lock file left", true, true, true, true, false,
       Guard::kBeingReplaced, "D\\h: write-protected", "old"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem memory;
    if (c.directory) memory.AddFile("/s/D/h", "old");
    if (c.pending) {
      memory.AddFile("/s/D/.h.tmp-7-1", "new");
      memory.AddFile("/s/D/.commit", record);
    }
    if (c.lock_file) memory.AddFile("/s/D/.lock", "");
    if (c.leftover) memory.AddFile("/s/D/.l.tmp-7-2", "half");
    if (c.read_only) memory.MakeReadOnly("/s/D");
    std::string why;
    {
      FileSet set(memory, "/s");
      EXPECT_EQ(set.GuardReads(kLock, kRecord, kHAndL, nullptr, &why), c.guard) << c.what;
      std::unique_ptr<FileLock> other;
      if (c.guard == Guard::kLocked) {
        EXPECT_EQ(memory.Lock("/s/D/.lock", false, &other), EWOULDBLOCK) << c.what;
      }
    }
    EXPECT_EQ(why, c.why) << c.what;
    const std::string* h = memory.Contents("/s/D/h");
    EXPECT_EQ(h ? *h : "", c.h) << c.what;
    EXPECT_EQ(memory.Contents("/s/D/.commit") != nullptr, c.pending && c.guard != Guard::kLocked)
        << c.what;
    EXPECT_EQ(memory.Contents("/s/D/.l.tmp-7-2") != nullptr, c.leftover) << c.what;
  }

  // A record the writers would refuse is refused here too.
  for (const std::string& refused :
       {std::string("ZELMORA COMMIT 1\ncut short"), EncodeCommitRecord({{"D/.x.tmp-7-1", "D/x"}})}) {
    MemoryFileSystem memory;
    memory.AddFile("/s/D/x", "");
    memory.AddFile("/s/D/.commit", refused);
    FileSet set(memory, "/s");
    std::string why;
    EXPECT_NE(FailureOf([&] { set.GuardReads(kLock, kRecord, kHAndL, nullptr, &why); })
                  .find("cannot finish the last replacement of D\\.commit: the commit record "),
              std::string::npos);
  }
}

TEST_F(FileSetTest, AnUnguardedCommitRenamesInTurn) {
  Files files(fs_, t_.dir());
  files.file_set().HoldOutputs();
  files.OpenFile("h", 1, Mode::kOutput);
  files.CloseFile(1);
  files.OpenFile("l", 1, Mode::kOutput);
  files.CloseFile(1);
  files.file_set().CommitOutputs();
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{"h", "l"}));
}

}  // namespace
}  // namespace rt
