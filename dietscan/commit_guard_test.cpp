// What the diet analysis takes from MORVADEX before it replaces anything:
// the commit record an earlier run left (only one naming the four result
// files of a user beside it is acted on), the lock (only a folder that
// cannot be written goes without it), and a suite on a read-only medium.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dietscan/dietscan.h"
#include "runtime/base/failure.h"
#include "runtime/files/commit_record.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/testing/private_mounts.h"
#include "runtime/testing/test_runtime.h"
#include "suite/data_commit.h"
#include "suite/user_number.h"

namespace dietscan {
namespace {

namespace stdfs = std::filesystem;
using rt::testing::TestRuntime;
using Tree = std::map<std::string, std::string>;  // path -> contents

// Every regular file below `dir` with its contents, links not followed (a
// link is no file of the suite).
Tree RegularFilesBelow(const std::string& dir) {
  Tree tree;
  for (const auto& entry : stdfs::recursive_directory_iterator(dir)) {
    if (!entry.is_symlink() && entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[entry.path().lexically_relative(dir).string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

// A suite whose run completes: no recorded day, and old results.
void WriteSuite(TestRuntime& t) {
  t.WriteFile("xcolor", "N\r\n");
  t.WriteFile("tempstor/ssn", "123456789\r\n");
  t.WriteFile("MORVADEX/12345678.9G", "0\r\n");
  for (const char* letter : {"H", "L", "M", "N"}) {
    t.WriteFile(std::string("MORVADEX/12345678.9") + letter, "old\r\n");
  }
  t.WriteFile("aNEW#/100/51", "a food record\r\n");
}

int RunDietScan(rt::FileSystem& fs, const std::string& root, rt::Screen& screen,
                std::string* err) {
  std::istringstream keys;
  rt::ScriptedKeyboard keyboard(keys);
  rt::NoPacer pacer;
  rt::Files files(fs, root);
  rt::Runtime runtime{screen, keyboard, fs, files, pacer, root};
  std::ostringstream out;
  const int status =
      rt::RunProgram(runtime, out, "dietscan", [](rt::Runtime& r) { DietScan(r).Run(); });
  *err = out.str();
  return status;
}

// A run on the real disk as the user this process is now, for a child of
// AsUnprivilegedUser: the status and what went to standard error, or why
// the case cannot be tried as this user ("skip: ...").
std::string RunAsThisUser(const std::string& root) {
  if (access((root + "/xcolor").c_str(), R_OK) != 0) {
    return "skip: the suite cannot be reached as this user";
  }
  rt::RealFileSystem fs;
  rt::Screen screen;
  std::string err;
  const int status = RunDietScan(fs, root, screen, &err);
  return std::to_string(status) + " " + err;
}

// The files a record of the data directory may name: the result files of
// the analysis and the diet record files of the recording, of any user's
// stem in any case; a record may remove day files alone.
TEST(DietScanCommitRecord, TheTargetsAreTheFilesOfAUsersStem) {
  struct Case {
    const char* name;
    bool result, diet_record;
  };
  const Case cases[] = {
      {"12345678.9H", true, false},   {"12345678.9n", true, false},   {"1.5.L", true, false},
      {"123-45-6.7M", true, false},   {"12345678.N", true, false},    {"12345678.9G", false, true},
      {"12345678.9F10", false, true}, {"12345678.9e1", false, true},  {"12345678.9F11", false, false},
      {"12345678.9E0", false, false}, {"12345678.9", false, false},   {"H", false, false},
      {".H", false, false},           {"..H", false, false},          {"1234567.9H", false, false},
      {"12345678.9HH", false, false}, {"1\\2.H", false, false},       {"1:2.H", false, false},
      {"1/2.H", false, false},        {".dietscan.lock", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsResultFileName(c.name), c.result) << c.name;
    EXPECT_EQ(suite::IsDietRecordFileName(c.name), c.diet_record) << c.name;
    EXPECT_EQ(suite::IsDataDirectoryFile(c.name), c.result || c.diet_record) << c.name;
    EXPECT_EQ(suite::IsDietRecordDayFile(c.name),
              c.diet_record && std::string_view(c.name).find_first_of("Gg") == std::string_view::npos)
        << c.name;
  }
}

// A record with a sound checksum and a temporary beside every target, as
// one that was crafted or left by another program would be: acted on only
// when every target is a result file or a diet record file of some user
// beside the record (the recording replaces the diet record through the
// same record), and every removal a day file of a diet record.
TEST(DietScanCommitRecord, OnlyARecordOfTheDataDirectorysFilesBesideItIsRolledForward) {
  struct Case {
    const char* what;
    std::vector<rt::CommitEntry> entries;
    const char* named;  // the DOS path the refusal names; nullptr: rolled forward
  };
  const Case cases[] = {
      {"a food record of aNEW#", {{"aNEW#/100/.51.tmp-7-1", "aNEW#/100/51"}}, "aNEW#\\100\\51"},
      {"a file at the suite's top", {{".xcolor.tmp-7-1", "xcolor"}}, "xcolor"},
      {"a removal of a result file", {{"", "MORVADEX/12345678.9H"}}, "MORVADEX\\12345678.9H"},
      {"a removal of the day count", {{"", "MORVADEX/12345678.9G"}}, "MORVADEX\\12345678.9G"},
      {"a removal of a food record", {{"", "aNEW#/100/51"}}, "aNEW#\\100\\51"},
      {"a name beginning with a dot", {{"MORVADEX/..dietscan.lock.tmp-7-1", "MORVADEX/.dietscan.lock"}},
       "MORVADEX\\.dietscan.lock"},
      {"a folder below MORVADEX", {{"MORVADEX/old/.12345678.9H.tmp-7-1", "MORVADEX/old/12345678.9H"}},
       "MORVADEX\\old\\12345678.9H"},
      {"a name under a link out of the suite",
       {{"MORVADEX/out/.12345678.9H.tmp-7-1", "MORVADEX/out/12345678.9H"}},
       "MORVADEX\\out\\12345678.9H"},
      {"a result file, then a food record",
       {{"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"},
        {"aNEW#/100/.51.tmp-7-2", "aNEW#/100/51"}},
       "aNEW#\\100\\51"},
      {"the results of another user", {{"MORVADEX/.98765432.1H.tmp-7-1", "MORVADEX/98765432.1H"},
                                       {"MORVADEX/.98765432.1N.tmp-7-2", "MORVADEX/98765432.1N"}},
       nullptr},
      {"a diet record, its day count and a day removed",
       {{"MORVADEX/.12345678.9E1.tmp-7-1", "MORVADEX/12345678.9E1"},
        {"MORVADEX/.12345678.9G.tmp-7-2", "MORVADEX/12345678.9G"},
        {"", "MORVADEX/12345678.9E2"}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRuntime t;
    TestRuntime outside;  // where the link leads: another directory altogether
    WriteSuite(t);
    t.WriteFile("MORVADEX/old/12345678.9H", "an older result");
    outside.WriteFile("12345678.9H", "not the suite's");
    stdfs::create_directory_symlink(outside.dir(), t.dir() + "/MORVADEX/out");
    for (const rt::CommitEntry& entry : c.entries) {
      if (!entry.temp.empty()) {
        t.WriteFile(entry.temp, "crafted");
      } else if (!t.Exists(entry.target)) {
        t.WriteFile(entry.target, "to be removed");
      }
    }
    t.WriteFile("MORVADEX/.dietscan.commit", rt::EncodeCommitRecord(c.entries));
    const Tree before = RegularFilesBelow(t.dir());
    const Tree outside_before = RegularFilesBelow(outside.dir());
    std::string err;
    rt::Screen screen;
    const int status = RunDietScan(t.real_fs(), t.dir(), screen, &err);
    EXPECT_EQ(RegularFilesBelow(outside.dir()), outside_before);
    if (c.named == nullptr) {
      EXPECT_EQ(status, 0) << err;
      for (const rt::CommitEntry& entry : c.entries) {
        if (entry.temp.empty()) {
          EXPECT_FALSE(t.Exists(entry.target));
          continue;
        }
        EXPECT_EQ(t.ReadFile(entry.target), "crafted");
        EXPECT_FALSE(t.Exists(entry.temp));
      }
      EXPECT_FALSE(t.Exists("MORVADEX/.dietscan.commit"));
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, std::string("dietscan: cannot finish the last replacement of "
                               "MORVADEX\\.dietscan.commit: the commit record names ") +
                       c.named +
                       ", which is no file this program replaces beside it; nothing was changed "
                       "(look at the files it names, then remove it)\n");
    EXPECT_EQ(RegularFilesBelow(t.dir()), before);
  }
}

// A record that names only the analysis's own files, but whose temporary
// stands as a link or a folder: renamed into place it would make a result
// file lead out of the suite. It is refused as damaged, nothing renamed.
TEST(DietScanCommitRecord, ATemporaryThatIsNoRegularFileIsNeverRenamedIntoPlace) {
  for (const std::string what : {"a link out of the suite", "a folder"}) {
    SCOPED_TRACE(what);
    TestRuntime t;
    TestRuntime outside;
    WriteSuite(t);
    t.WriteFile("MORVADEX/12345678.9H", "the old results");
    outside.WriteFile("elsewhere", "not the suite's");
    const std::string temp = "MORVADEX/.12345678.9H.tmp-7-1";
    if (what == "a folder") {
      stdfs::create_directory(t.dir() + "/" + temp);
    } else {
      stdfs::create_symlink(outside.dir() + "/elsewhere", t.dir() + "/" + temp);
    }
    t.WriteFile("MORVADEX/.dietscan.commit",
                rt::EncodeCommitRecord({{temp, "MORVADEX/12345678.9H"}}));
    std::string err;
    rt::Screen screen;
    EXPECT_EQ(RunDietScan(t.real_fs(), t.dir(), screen, &err), 1);
    EXPECT_EQ(err, "dietscan: cannot finish the last replacement of MORVADEX\\.dietscan.commit: "
                   "the commit record's temporary MORVADEX\\.12345678.9H.tmp-7-1 is no regular "
                   "file; nothing was changed (look at the files it names, then remove it)\n");
    EXPECT_EQ(t.ReadFile("MORVADEX/12345678.9H"), "the old results");
    EXPECT_FALSE(stdfs::is_symlink(t.dir() + "/MORVADEX/12345678.9H"));
    EXPECT_TRUE(t.Exists("MORVADEX/.dietscan.commit"));
    EXPECT_EQ(outside.ReadFile("elsewhere"), "not the suite's");
  }
}

// The lock file is opened without following a link and must be a regular
// file: anything else in its place fails the run, naming it, before a file
// is read or made, also outside the suite.
TEST(DietScanLock, ALockFileThatIsNoRegularFileFailsTheRun) {
  const char* const kinds[] = {"a dangling link", "a link to a file", "a folder", "a pipe"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    TestRuntime t;
    TestRuntime outside;
    WriteSuite(t);
    outside.WriteFile("kept", "kept");
    const std::string lock = t.dir() + "/MORVADEX/.dietscan.lock";
    const std::string what(kind);
    if (what == "a dangling link") stdfs::create_symlink(outside.dir() + "/made", lock);
    if (what == "a link to a file") stdfs::create_symlink(outside.dir() + "/kept", lock);
    if (what == "a folder") stdfs::create_directory(lock);
    if (what == "a pipe") {
      ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    }
    const Tree before = RegularFilesBelow(t.dir());
    std::string err;
    rt::Screen screen;
    EXPECT_EQ(RunDietScan(t.real_fs(), t.dir(), screen, &err), 1);
    EXPECT_EQ(err,
              "dietscan: cannot lock MORVADEX\\.dietscan.lock: not a regular file (a link, a "
              "folder, a pipe or a device)\n");
    EXPECT_EQ(RegularFilesBelow(t.dir()), before);
    EXPECT_EQ(RegularFilesBelow(outside.dir()), (Tree{{"kept", "kept"}}));
    EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(lock)));
  }
}

// A lock file of another user that this one cannot open, in a MORVADEX it
// can write: the run fails rather than replace results without the lock.
// (The run is made as an unprivileged user: root opens any file.)
TEST(DietScanLock, ALockFileThatCannotBeOpenedFailsTheRun) {
  TestRuntime t;
  WriteSuite(t);
  const std::string lock = t.dir() + "/MORVADEX/.dietscan.lock";
  const int fd = open(lock.c_str(), O_CREAT | O_WRONLY, 0);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(chmod(lock.c_str(), 0), 0);
  // Everything but the lock open to every user, as a shared suite is.
  for (const std::string& dir : {t.dir(), t.dir() + "/MORVADEX", t.dir() + "/tempstor"}) {
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  }
  const Tree before = RegularFilesBelow(t.dir());
  std::string why_not;
  const std::optional<std::string> seen = rt::testing::AsUnprivilegedUser(
      [&]() -> std::string {
        if (access(lock.c_str(), R_OK) == 0) return "skip: the lock file can still be read";
        return RunAsThisUser(t.dir());
      },
      &why_not);
  if (!seen) GTEST_SKIP() << why_not;
  if (seen->starts_with("skip: ")) GTEST_SKIP() << seen->substr(6);
  EXPECT_EQ(*seen, "1 dietscan: cannot lock MORVADEX\\.dietscan.lock: access denied\n");
  EXPECT_EQ(RegularFilesBelow(t.dir()), before);
}

// A temporary that another user's killed run left in a shared MORVADEX,
// which this user may not open: whether a program at work holds it cannot
// be seen, so it stays, and the run goes on (it is no file of the run's).
TEST(DietScanLeftovers, AnotherUsersLeftoverThatCannotBeOpenedStaysAndTheRunGoesOn) {
  TestRuntime t;
  WriteSuite(t);
  const std::string leftover = t.dir() + "/MORVADEX/.12345678.9H.tmp-99999-1";
  const int fd = open(leftover.c_str(), O_CREAT | O_WRONLY, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "half", 4), 4);
  close(fd);
  for (const std::string& dir : {t.dir(), t.dir() + "/MORVADEX", t.dir() + "/tempstor"}) {
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  }
  std::string why_not;
  const std::optional<std::string> seen = rt::testing::AsUnprivilegedUser(
      [&]() -> std::string {
        if (access(leftover.c_str(), R_OK) == 0) return "skip: the leftover can still be read";
        return RunAsThisUser(t.dir());
      },
      &why_not);
  if (!seen) GTEST_SKIP() << why_not;
  if (seen->starts_with("skip: ")) GTEST_SKIP() << seen->substr(6);
  EXPECT_EQ(*seen, "0 ");
  EXPECT_EQ(t.ReadFile("MORVADEX/.12345678.9H.tmp-99999-1"), "half");
  EXPECT_NE(t.ReadFile("MORVADEX/12345678.9H"), "old\r\n");
}

// On a read-only medium nothing can be replaced, so nothing is locked
// either: the run reads all it reads and fails at the first result file,
// naming it, with every file as it was.
TEST(DietScanReadOnly, ASuiteOnAReadOnlyMediumFailsAtTheFirstResultAndChangesNothing) {
  rt::MemoryFileSystem fs;
  fs.AddFile("/suite/xcolor", "N\r\n");
  fs.AddFile("/suite/tempstor/ssn", "123456789\r\n");
  fs.AddFile("/suite/MORVADEX/12345678.9G", "0\r\n");
  fs.AddFile("/suite/MORVADEX/12345678.9H", "old\r\n");
  fs.MakeReadOnly("/suite");
  const auto before = fs.Files();
  rt::Screen screen;
  std::string err;
  EXPECT_EQ(RunDietScan(fs, "/suite", screen, &err), 1);
  EXPECT_EQ(err, "dietscan: cannot open MORVADEX\\12345678.9H: write-protected\n");
  EXPECT_EQ(fs.Files(), before);
}

// The same on a real read-only mount of the suite.
TEST(DietScanReadOnly, OnAReadOnlyMountTheRunFailsAtTheFirstResult) {
  TestRuntime t;
  WriteSuite(t);
  t.MakeDir("read-only");
  const Tree before = RegularFilesBelow(t.dir());
  std::string why_not;
  const std::optional<std::string> seen = rt::testing::InPrivateMounts(
      {{t.dir(), t.dir() + "/read-only", true}},
      [&] {
        rt::RealFileSystem fs;
        rt::Screen screen;
        std::string err;
        const int status = RunDietScan(fs, t.dir() + "/read-only", screen, &err);
        return std::to_string(status) + " " + err;
      },
      &why_not);
  if (!seen) GTEST_SKIP() << "no private mount namespace for a read-only mount: " << why_not;
  EXPECT_EQ(*seen, "1 dietscan: cannot open MORVADEX\\12345678.9H: write-protected\n");
  EXPECT_EQ(RegularFilesBelow(t.dir()), before);
}

}  // namespace
}  // namespace dietscan
