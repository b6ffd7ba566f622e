#include "runtime/dos_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/filesystem.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

TEST(DosPath, SameDosNameFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameDosName("MORVADEX", "morvadex"));
  EXPECT_TRUE(SameDosName("aNEW#", "Anew#"));
  EXPECT_FALSE(SameDosName("MORVADEX", "MORVADE"));
  EXPECT_FALSE(SameDosName("\x80", "\x87"));  // code page 437 letters stay apart
  EXPECT_FALSE(SameDosName("[", "{"));
}

// A suite directory where the data directory exists in two spellings, so that
// the choice between an exact and a case-insensitive match shows.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.WriteFile("MORVADEX/12345678.9G", "1");
    t_.WriteFile("morvadex/compact/a.dat", "2");
    t_.WriteFile("aNEW#/50/7", "3");
    t_.WriteFile("xcolor", "N");
  }
  // The host path below the suite, or "EINVAL".
  std::string Resolve(const std::string& dos_path) {
    std::string host;
    if (int error = ResolveDosPath(fs_, t_.dir(), dos_path, &host)) {
      return error == EINVAL    ? "EINVAL"
             : error == ENOTDIR ? "ENOTDIR"
                                : "error " + std::to_string(error);
    }
    if (host.compare(0, t_.dir().size(), t_.dir()) != 0) return "outside: " + host;
    return host.substr(t_.dir().size());
  }
  testing::TestRuntime t_;
  RealFileSystem fs_;
};

TEST_F(DosPathTest, ResolvesEachNameInItsDirectory) {
  struct Case {
    const char* dos_path;
    const char* host;
  } cases[] = {
      {"MORVADEX\\12345678.9G", "/MORVADEX/12345678.9G"},
      {"morvadex\\compact\\a.dat", "/morvadex/compact/a.dat"},
      // No exact match: the first case-insensitive one in byte order.
      {"Morvadex\\12345678.9g", "/MORVADEX/12345678.9G"},
      {"MORVADEX\\COMPACT", "/MORVADEX/COMPACT"},  // MORVADEX has no COMPACT
      {"anew#\\50\\7", "/aNEW#/50/7"},
      {"XCOLOR", "/xcolor"},
      // A new name keeps its case, and so does everything after it.
      {"morvadex\\compact\\NewFile.Txt", "/morvadex/compact/NewFile.Txt"},
      {"NoDir\\Morvadex\\x", "/NoDir/Morvadex/x"},
      // Trailing blanks of each name are dropped.
      {"MORVADEX  \\12345678.9G ", "/MORVADEX/12345678.9G"},
      // "." stays where it is and ".." goes up, never above the root, but
      // only from a directory that exists; a leading "\" is the root.
      {"MORVADEX\\.\\12345678.9G", "/MORVADEX/12345678.9G"},
      {"\\xcolor", "/xcolor"},
      {"MORVADEX\\..\\xcolor", "/xcolor"},
      {"..\\..\\xcolor", "/xcolor"},
      {".\\xcolor", "/xcolor"},
      {"morvadex\\compact\\..\\..\\..\\MORVADEX", "/MORVADEX"},
      {"NoDir\\..\\Xcolor", "ENOTDIR"},
      {"NoDir\\.\\Xcolor", "ENOTDIR"},
      {"MORVADEX\\NoDir\\..\\12345678.9G", "ENOTDIR"},
      {"xcolor\\..\\xcolor", "ENOTDIR"},
      {"xcolor\\.", "ENOTDIR"},
      // An empty name between two "\" finds nothing.
      {"MORVADEX\\\\12345678.9G", "ENOTDIR"},
      {"aNEW#\\\\701", "ENOTDIR"},
      {"\\\\xcolor", "ENOTDIR"},
      {"MORVADEX\\   \\12345678.9G", "ENOTDIR"},
      // A path ending in "\" names the directory itself.
      {"aNEW#\\50\\", "/aNEW#/50/"},
      {"aNEW#\\50\\   ", "/aNEW#/50/"},
      // Not DOS names.
      {"a/b", "EINVAL"},
      {"..\\/etc", "EINVAL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(c.dos_path), c.host) << c.dos_path;
  }
  EXPECT_EQ(Resolve(std::string("xco\0lor", 7)), "EINVAL");
}

}  // namespace
}  // namespace rt
