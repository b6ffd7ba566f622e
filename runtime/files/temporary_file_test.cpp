#include "runtime/files/temporary_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "runtime/files/filesystem.h"
#include "runtime/testing/memory_filesystem.h"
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

// A copy made new takes the bits of its source narrowed by the creation
// mask and without execute bits (every file of a FAT stick shows 0777); a
// file it replaces keeps its own bits, narrowed by the source's.
TEST(TemporaryFileModes, ANewCopyTakesTheUmaskAndNoExecuteBits) {
  struct Case {
    std::uint32_t mask, source, replaced;  // replaced 0: the target is new
    std::uint32_t copy;
  };
  const Case cases[] = {
      {022, 0777, 0, 0644}, {077, 0777, 0, 0600}, {022, 0600, 0, 0600}, {022, 0755, 0, 0644},
      {077, 0777, 0640, 0640}, {022, 0777, 0755, 0755}, {022, 0600, 0644, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " under umask " + std::to_string(c.mask) + " over " +
                 std::to_string(c.replaced));
    MemoryFileSystem fs;
    fs.SetCreationMask(c.mask);
    fs.AddFile("/backup/f", "data");
    if (c.replaced != 0) {
      fs.AddFile("/suite/f", "old");
      std::unique_ptr<WritableFile> chmod;
      ASSERT_EQ(fs.Create("/suite/.mode", &chmod), 0);
      ASSERT_EQ(chmod->SetMode(c.replaced), 0);
      chmod.reset();
      ASSERT_EQ(fs.Rename("/suite/.mode", "/suite/f"), 0);
    } else {
      fs.AddDirectory("/suite");
    }
    FileInfo source;
    ASSERT_EQ(fs.Stat("/backup/f", &source), 0);
    source.mode = c.source;
    std::unique_ptr<ReadableFile> in;
    ASSERT_EQ(fs.OpenRead("/backup/f", &in), 0);
    TemporaryFile temp;
    ASSERT_EQ(temp.Create(fs, "/suite/f"), 0);
    ASSERT_EQ(temp.WriteCopy(*in, source), 0);
    ASSERT_EQ(temp.Rename(), 0);
    EXPECT_EQ(fs.Mode("/suite/f"), c.copy);
    EXPECT_EQ(*fs.Contents("/suite/f"), "data");
  }
}

// The sweep of leftovers removes a temporary whose program is gone (killed
// right before its rename) and leaves one that a running program holds,
// and everything that is no temporary or no regular file.
TEST_F(TemporaryFileTest, TheLeftoversOfAKilledProgramGoAndThoseOfARunningOneStay) {
  t_.WriteFile(".12345678.9.tmp-999999-1", "of a run long gone");
  t_.WriteFile(".profile", "not a temporary");
  t_.MakeDir(".x.tmp-1-1");
  t_.WriteFile("elsewhere/kept", "kept");
  ASSERT_EQ(symlink(Path("elsewhere/kept").c_str(), Path(".y.tmp-1-1").c_str()), 0);
  int ready[2], never[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(never), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A copy written whole and closed, stopped before its rename.
    TemporaryFile temp;
    if (temp.Create(fs_, Path("23456789.1")) != 0 || temp.Write("a whole copy") != 0) _exit(1);
    const std::string name = temp.path().substr(t_.dir().size() + 1);
    if (write(ready[1], name.data(), name.size()) != static_cast<ssize_t>(name.size())) _exit(1);
    char byte;
    (void)!read(never[0], &byte, 1);  // until it is killed
    _exit(0);
  }
  close(ready[1]);
  char buffer[256];
  const ssize_t got = read(ready[0], buffer, sizeof buffer);
  ASSERT_GT(got, 0);
  const std::string held(buffer, static_cast<size_t>(got));
  EXPECT_EQ(RemoveLeftoverTemporaries(fs_, t_.dir()), 0);
  EXPECT_TRUE(t_.Exists(held));  // its program is at work
  EXPECT_FALSE(t_.Exists(".12345678.9.tmp-999999-1"));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(never[0]);
  close(never[1]);
  EXPECT_EQ(RemoveLeftoverTemporaries(fs_, t_.dir()), 0);
  EXPECT_FALSE(t_.Exists(held));
  // The link is listed as the file it leads to.
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{".profile", ".y.tmp-1-1", "elsewhere/kept"}));
  EXPECT_TRUE(std::filesystem::is_directory(Path(".x.tmp-1-1")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path(".y.tmp-1-1")));
}

}  // namespace
}  // namespace rt
