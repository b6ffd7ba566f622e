#include "dietrecord/new_suite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "runtime/files/filesystem.h"
#include "runtime/testing/failure_of.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/memory_filesystem.h"

namespace dietrecord {
namespace {

using rt::testing::FailureOf;

// A food database of two blocks, and a parent folder to make suites in.
rt::MemoryFileSystem Disk() {
  rt::MemoryFileSystem fs;
  fs.AddFile("/db/50/1", "Bread\r\n");
  fs.AddFile("/db/100/57", "Milk\r\n");
  fs.AddFile("/db/.hidden", "not a food");
  fs.AddDirectory("/home");
  return fs;
}

const NewSuite kSuite{"/home/suite", "123456789", "/db"};

TEST(NewSuite, HoldsWhatEveryProgramOfTheSuiteReads) {
  rt::MemoryFileSystem fs = Disk();
  MakeNewSuite(fs, kSuite);
  std::map<std::string, std::string> made;
  for (const auto& [path, contents] : fs.Files()) {
    if (path.starts_with("/home/")) made[path.substr(12)] = contents;
  }
  ASSERT_EQ(made.size(), 5u);
  EXPECT_EQ(made["aNEW#/50/1"], "Bread\r\n");
  EXPECT_EQ(made["aNEW#/100/57"], "Milk\r\n");
  EXPECT_EQ(made["tempstor/ssn"], "123456789\r\n");
  EXPECT_EQ(made["xcolor"], "N\r\n");
  EXPECT_NE(made["drives.cfg"].find("\nA: backup-disk\n"), std::string::npos);
  EXPECT_TRUE(made["drives.cfg"].starts_with("# "));
  for (const char* dir : {"/home/suite/MORVADEX/compact", "/home/suite/backup-disk"}) {
    rt::FileInfo info;
    EXPECT_EQ(fs.Stat(dir, &info), 0) << dir;
    EXPECT_TRUE(info.is_directory) << dir;
  }
}

TEST(NewSuite, AFolderThatHoldsAnythingIsLeftAsItWas) {
  rt::MemoryFileSystem fs = Disk();
  fs.AddFile("/home/suite/.profile", "mine");
  const auto before = fs.Files();
  EXPECT_EQ(FailureOf([&] { MakeNewSuite(fs, kSuite); }),
            "cannot make a suite in /home/suite: the folder is not empty; nothing was changed");
  EXPECT_EQ(fs.Files(), before);
  fs.AddFile("/home/file", "x");
  EXPECT_EQ(FailureOf([&] { MakeNewSuite(fs, NewSuite{"/home/file", "1", "/db"}); }),
            "cannot make a suite in /home/file: it is not a folder");
  // An empty folder is filled.
  fs.AddDirectory("/home/empty");
  MakeNewSuite(fs, NewSuite{"/home/empty/", "1", "/db"});
  EXPECT_EQ(*fs.Contents("/home/empty/tempstor/ssn"), "1\r\n");
}

// Failed at any of its changes, the making leaves nothing behind (a folder
// that was there stays, empty); the database's troubles say where.
TEST(NewSuite, AFailurePartWayRemovesWhatWasMade) {
  for (const bool existed : {false, true}) {
    long changes = 0;
    {
      rt::MemoryFileSystem fs = Disk();
      if (existed) fs.AddDirectory(kSuite.dir);
      rt::FaultyFileSystem counting(fs, 0, ENOSPC);
      MakeNewSuite(counting, kSuite);
      changes = counting.operations();
    }
    for (long k = 1; k <= changes; ++k) {
      SCOPED_TRACE("change " + std::to_string(k) + (existed ? ", in an empty folder" : ""));
      rt::MemoryFileSystem fs = Disk();
      if (existed) fs.AddDirectory(kSuite.dir);
      const auto before = fs.Files();
      rt::FaultyFileSystem faulty(fs, k, ENOSPC);
      EXPECT_NE(FailureOf([&] { MakeNewSuite(faulty, kSuite); }), "no failure");
      EXPECT_EQ(fs.Files(), before);
      std::vector<rt::FileInfo> left;
      EXPECT_EQ(fs.List(kSuite.dir, &left), existed ? 0 : ENOENT);
      EXPECT_TRUE(left.empty());
    }
  }
  rt::MemoryFileSystem fs = Disk();
  EXPECT_EQ(FailureOf([&] { MakeNewSuite(fs, NewSuite{"/home/s", "1", "/nothing"}); }),
            "cannot read the food database /nothing: no such file");
  fs.AddDirectory("/empty-db");
  EXPECT_EQ(FailureOf([&] { MakeNewSuite(fs, NewSuite{"/home/s", "1", "/empty-db"}); }),
            "cannot read the food database /empty-db: it holds no food");
  EXPECT_EQ(fs.Contents("/home/s/xcolor"), nullptr);
}

// What a killed run left beside the folder (the suite part made, under a
// hidden name) is removed by the next run for that folder; a folder of that
// name that holds anything else is left, and the suite refused.
TEST(NewSuite, WhatAKilledRunLeftIsRemovedByTheNext) {
  rt::MemoryFileSystem fs = Disk();
  fs.AddFile("/home/.suite.new-suite/aNEW#/50/1", "Bread\r\n");
  fs.AddDirectory("/home/.suite.new-suite/MORVADEX");
  MakeNewSuite(fs, kSuite);
  EXPECT_EQ(*fs.Contents("/home/suite/xcolor"), "N\r\n");
  rt::FileInfo info;
  EXPECT_EQ(fs.Stat("/home/.suite.new-suite", &info), ENOENT);

  fs.AddFile("/home/.other.new-suite/notes", "mine");
  const auto before = fs.Files();
  EXPECT_EQ(FailureOf([&] { MakeNewSuite(fs, NewSuite{"/home/other", "1", "/db"}); }),
            "cannot make a suite in /home/other: /home/.other.new-suite is in the way, and it is "
            "not a suite left part way; nothing was changed");
  EXPECT_EQ(fs.Files(), before);
}

}  // namespace
}  // namespace dietrecord
