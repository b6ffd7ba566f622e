#include "runtime/files/temporary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/files/filesystem.h"
#include "runtime/files/memory_filesystem.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

TEST(TemporaryName, OnlyOurPatternIsATemporary) {
  struct Case {
    const char* name;
    bool temporary;
    const char* of;  // the target it is a temporary of, if any
  } cases[] = {
      {".12345678.9H.tmp-123-4", true, "12345678.9H"},
      {"..dietscan.commit.tmp-9-1", true, ".dietscan.commit"},
      {".H.tmp-1-2", true, "H"},
      {"12345678.9H", false, ""},
      {".12345678.9H", false, ""},
      {".H.tmp-", false, ""},
      {".H.tmp-1", false, ""},
      {".H.tmp-1-", false, ""},
      {".H.tmp-x-2", false, ""},
      {".H.tmp-1-2x", false, ""},
      {"H.tmp-1-2", false, ""},
      {"..tmp-1-2", false, ""},
      {".zelmora-copy-1-2", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
    if (c.temporary) {
      EXPECT_TRUE(IsTemporaryNameOf(c.name, c.of)) << c.name;
      EXPECT_FALSE(IsTemporaryNameOf(c.name, std::string(c.of) + "x")) << c.name;
    }
  }
}

class TemporaryFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) { return t_.dir() + "/" + relative; }
  testing::TestRuntime t_;
  RealFileSystem fs_;
};

// A leftover with the name this process would take first (a process number
// reused, as in a container) is passed over and left alone.
TEST_F(TemporaryFileTest, ANameTakenIsPassedOver) {
  std::string first;
  {
    TemporaryFile probe;
    ASSERT_EQ(probe.Create(fs_, Path("H")), 0);
    first = probe.path();
  }
  EXPECT_FALSE(t_.Exists(first.substr(t_.dir().size() + 1)));
  // The names that follow, as a leftover of an earlier run would hold them.
  const std::string prefix = first.substr(0, first.rfind('-') + 1);
  const unsigned long next = std::stoul(first.substr(first.rfind('-') + 1)) + 1;
  for (unsigned long n = next; n < next + 5; ++n) {
    t_.WriteFile((prefix + std::to_string(n)).substr(t_.dir().size() + 1), "leftover");
  }
  TemporaryFile temp;
  ASSERT_EQ(temp.Create(fs_, Path("H")), 0);
  EXPECT_EQ(temp.path(), prefix + std::to_string(next + 5));
  ASSERT_EQ(temp.Write("new"), 0);
  ASSERT_EQ(temp.Rename(), 0);
  EXPECT_EQ(t_.ReadFile("H"), "new");
  EXPECT_EQ(t_.ReadFile((prefix + std::to_string(next)).substr(t_.dir().size() + 1)), "leftover");
}

// The replaced file keeps its permission bits, whatever the creation mask;
// a new file gets the usual ones.
TEST_F(TemporaryFileTest, TheReplacedFileKeepsItsMode) {
  t_.WriteFile("owner-only", "old");
  ASSERT_EQ(chmod(Path("owner-only").c_str(), 0600), 0);
  t_.WriteFile("shared", "old");
  ASSERT_EQ(chmod(Path("shared").c_str(), 0664), 0);
  const mode_t mask = umask(022);
  for (const char* name : {"owner-only", "shared", "new"}) {
    TemporaryFile temp;
    ASSERT_EQ(temp.Create(fs_, Path(name)), 0);
    ASSERT_EQ(temp.Write("x"), 0);
    ASSERT_EQ(temp.Rename(), 0);
  }
  umask(mask);
  FileInfo info;
  ASSERT_EQ(fs_.Stat(Path("owner-only"), &info), 0);
  EXPECT_EQ(info.mode, 0600u);
  ASSERT_EQ(fs_.Stat(Path("shared"), &info), 0);
  EXPECT_EQ(info.mode, 0664u);
  ASSERT_EQ(fs_.Stat(Path("new"), &info), 0);
  EXPECT_EQ(info.mode, 0644u);
}

TEST_F(TemporaryFileTest, OneNeitherRenamedNorKeptIsRemoved) {
  std::string kept;
  {
    TemporaryFile discarded, unwritten, held;
    ASSERT_EQ(discarded.Create(fs_, Path("a")), 0);
    ASSERT_EQ(discarded.Write("a"), 0);
    ASSERT_EQ(unwritten.Create(fs_, Path("b")), 0);
    ASSERT_EQ(held.Create(fs_, Path("c")), 0);
    ASSERT_EQ(held.Write("c"), 0);
    held.Keep();
    kept = held.path().substr(t_.dir().size() + 1);
    EXPECT_EQ(held.Rename(), EBADF);  // no longer in its charge
  }
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{kept});
}

}  // namespace
}  // namespace rt
