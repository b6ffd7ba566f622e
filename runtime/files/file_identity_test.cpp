#include "runtime/files/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/testing/memory_filesystem.h"
#include "runtime/testing/private_mounts.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

// True when the two paths reach one file by their identities.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  FileInfo first, second;
  return fs.Stat(a, &first) == 0 && fs.Stat(b, &second) == 0 && first.id == second.id;
}

// Where a path lies is told by the identities of its parents: a folder is
// no part of another whose name it begins with, and a second path to a
// folder (a bind mount) lies where the folder does.
TEST(Identities, APathLiesWithinAFolderByTheIdentitiesOfItsParents) {
  MemoryFileSystem fs;
  fs.AddFile("/top/backup/a", "1");
  fs.AddFile("/top/backup2/b", "2");
  fs.AddFile("/top/suite/MORVADEX/compact/c", "3");
  fs.AddDirectory("/top/suite-old");
  fs.Bind("/mnt/compact-again", "/top/suite/MORVADEX/compact");
  Identities ids(fs);
  FileId backup, suite, compact;
  ASSERT_TRUE(ids.Of("/top/backup", &backup));
  ASSERT_TRUE(ids.Of("/top/suite", &suite));
  ASSERT_TRUE(ids.Of("/top/suite/MORVADEX/compact", &compact));
  struct Case {
    const char* path;
    const FileId& folder;
    bool within;
  };
  const Case cases[] = {
      {"/top/backup", backup, true},
      {"/top/backup/a", backup, true},
      {"/top/backup/not-yet", backup, true},  // by its directory
      {"/top/backup/../backup/a", backup, true},
      {"/top/backup2", backup, false},
      {"/top/backup2/b", backup, false},
      {"/top/suite-old", suite, false},
      {"/top", suite, false},
      {"/top/suite/MORVADEX/compact/c", suite, true},
      {"/mnt/compact-again", compact, true},
      {"/mnt/compact-again/c", compact, true},
      // The mount point lies where it is mounted, not below the suite.
      {"/mnt/compact-again", suite, false},
      {"/nowhere/x", backup, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ids.LiesWithin(c.path, c.folder), c.within) << c.path;
  EXPECT_TRUE(SameFile(fs, "/mnt/compact-again/c", "/top/suite/MORVADEX/compact/c"));
  EXPECT_FALSE(SameFile(fs, "/top/backup/a", "/top/backup2/b"));
  EXPECT_FALSE(SameFile(fs, "/top/backup/a", "/top/backup/none"));
}

TEST(Identities, AChainRunsFromAPathUpToTheRoot) {
  MemoryFileSystem fs;
  fs.AddFile("/a/b/c", "");
  Identities ids(fs);
  FileId root, a, b, c;
  ASSERT_TRUE(ids.Of("/", &root));
  ASSERT_TRUE(ids.Of("/a", &a));
  ASSERT_TRUE(ids.Of("/a/b", &b));
  ASSERT_TRUE(ids.Of("/a/b/c", &c));
  EXPECT_EQ(ids.ChainOf("/a/b/c"), (std::vector<FileId>{c, b, a, root}));
  EXPECT_EQ(ids.ChainOf("/a/b/new"), (std::vector<FileId>{b, a, root}));
  EXPECT_EQ(ids.ChainOf("/a/./b/../b"), (std::vector<FileId>{b, a, root}));
  EXPECT_EQ(ids.ChainOf("/missing/new"), std::vector<FileId>{});
}

// The same on the disk, with a real bind mount and a symbolic link: a link
// leads where its target lies, a bind mount is its folder.
TEST(Identities, OnTheDiskALinkAndABindMountLeadToTheirFolder) {
  testing::TestRuntime t;
  t.WriteFile("suite/MORVADEX/compact/c", "3");
  t.MakeDir("backup-disk");
  t.MakeDir("backup2");
  const std::string dir = t.dir();
  ASSERT_EQ(symlink((dir + "/backup2").c_str(), (dir + "/backup-disk-link").c_str()), 0);
  std::string why_not;
  const std::optional<std::string> seen = testing::InPrivateMounts(
      {{dir + "/suite/MORVADEX/compact", dir + "/backup-disk"}},
      [&] {
        RealFileSystem fs;
        Identities ids(fs);
        FileId compact, suite, backup2;
        if (!ids.Of(dir + "/suite/MORVADEX/compact", &compact) || !ids.Of(dir + "/suite", &suite) ||
            !ids.Of(dir + "/backup2", &backup2)) {
          return std::string("not looked at");
        }
        std::string seen;
        seen += ids.LiesWithin(dir + "/backup-disk", compact) ? "bind in compact;" : "";
        seen += ids.LiesWithin(dir + "/backup-disk", suite) ? "bind below the suite;" : "";
        seen += SameFile(fs, dir + "/backup-disk/c", dir + "/suite/MORVADEX/compact/c")
                    ? "one file;" : "";
        seen += ids.LiesWithin(dir + "/backup-disk-link", backup2) ? "link in backup2;" : "";
        return seen;
      },
      &why_not);
  if (!seen) GTEST_SKIP() << "no private mount namespace can be made here: " << why_not;
  EXPECT_EQ(*seen, "bind in compact;one file;link in backup2;");
}

}  // namespace
}  // namespace rt
