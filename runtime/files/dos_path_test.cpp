#include "runtime/files/dos_path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/files/filesystem.h"
#include "runtime/testing/counting_filesystem.h"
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
    return Shown(ResolveDosPath(fs_, t_.dir(), dos_path, &host), host);
  }
  std::string Shown(int error, const std::string& host) {
    if (error != 0) {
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

// The plain path name by name, as the names are joined: the reference for
// PlainDosPath.
std::string NameByNamePlainPath(const std::string& root, std::string_view dos_path) {
  std::string host = root;
  size_t start = 0;
  while (true) {
    size_t end = dos_path.find('\\', start);
    if (end == std::string_view::npos) end = dos_path.size();
    const std::string_view name = dos_path.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." || name.back() == ' ' ||
        name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
      return "not plain";
    }
    if (host.empty() || host.back() != '/') host += '/';
    host += name;
    if (end == dos_path.size()) return host;
    start = end + 1;
  }
}

// Random paths of the bytes that matter (the separator, dots, blanks, "/",
// NUL, letters) under roots with and without a final "/", and the empty
// root, against the name by name form; and for the paths of the suite that
// exist as written, what ResolveDosPath finds.
TEST_F(DosPathTest, PlainPathsAreJoinedAsResolvedWithoutLookingAtTheDisk) {
  const std::string bytes("\\\\.. /\0aB", 9);
  std::mt19937 random(1237);
  std::string host = "room from before, longer than the paths here are";
  for (const std::string& root : {std::string("/suite"), std::string("/suite/"), std::string("/"),
                                  std::string()}) {
    for (int i = 0; i < 20000; ++i) {
      // Short paths of any of the bytes; and longer ones, across blocks of
      // sixteen bytes, of letters and separators with a few of the others.
      std::string path;
      if (random() % 2 == 0) {
        path.assign(random() % 9, 'a');
        for (char& c : path) c = bytes[random() % bytes.size()];
      } else {
        path.assign(random() % 40, 'a');
        for (char& c : path) c = random() % 6 == 0 ? '\\' : "aB"[random() % 2];
        for (unsigned k = random() % 3; k > 0 && !path.empty(); --k) {
          path[random() % path.size()] = bytes[random() % bytes.size()];
        }
      }
      const std::string expected = NameByNamePlainPath(root, path);
      const bool plain = PlainDosPath(root, path, &host);
      ASSERT_EQ(plain ? host : "not plain", expected) << "'" << path << "' below '" << root << "'";
    }
  }
  for (const char* path : {"MORVADEX\\12345678.9G", "morvadex\\compact\\a.dat", "aNEW#\\50\\7",
                           "xcolor"}) {
    ASSERT_TRUE(PlainDosPath(t_.dir(), path, &host)) << path;
    EXPECT_EQ(host.substr(t_.dir().size()), Resolve(path)) << path;
  }
}

// Every path twice through one DosDirectories, so that the second time
// finds its directory kept: the same host path (or error) as ResolveDosPath,
// and where the last name was looked up, whether it names a directory.
TEST_F(DosPathTest, KeptDirectoriesResolveAsEveryNameLookedUp) {
  t_.WriteFile("MORVADEX/sub/x", "4");
  t_.WriteFile("MORVADEX/Mixed.Txt", "5");
  const std::vector<std::string> paths = {
      "MORVADEX\\12345678.9G", "morvadex\\compact\\a.dat", "Morvadex\\12345678.9g",
      "MORVADEX\\COMPACT", "MORVADEX\\sub", "morvadex\\SUB", "MORVADEX\\SUB\\X",
      "MORVADEX\\mixed.txt", "MORVADEX\\New.Txt", "MORVADEX\\12345678.9G  ",
      "MORVADEX  \\12345678.9G", "anew#\\50\\7", "aNEW#\\50\\8", "XCOLOR",
      "\\xcolor", "NoDir\\Morvadex\\x", "NoDir\\x", "xcolor\\x", "MORVADEX\\.",
      "MORVADEX\\..", "MORVADEX\\.\\12345678.9G", "MORVADEX\\..\\xcolor",
      "..\\..\\xcolor", ".\\xcolor", "NoDir\\..\\Xcolor", "MORVADEX\\NoDir\\..\\12345678.9G",
      "xcolor\\..\\xcolor", "MORVADEX\\\\12345678.9G", "\\\\xcolor",
      "MORVADEX\\   \\12345678.9G", "aNEW#\\50\\", "aNEW#\\50\\   ", "a/b", "MORVADEX\\a/b",
      std::string("MORVADEX\\x\0y", 12),
  };
  DosDirectories dirs;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(path + " round " + std::to_string(round));
      std::string host;
      std::optional<bool> is_directory;
      const int error = dirs.Resolve(fs_, t_.dir(), path, &host, &is_directory);
      EXPECT_EQ(Shown(error, host), Resolve(path));
      if (error == 0 && is_directory) {
        struct stat st;
        EXPECT_EQ(*is_directory, ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
      }
    }
  }
}

// A kept directory is not looked up again: a file in it takes one look at
// the file itself, until the directories are forgotten.
TEST_F(DosPathTest, AKeptDirectoryIsNotLookedUpAgain) {
  testing::CountingFileSystem counting(fs_);
  DosDirectories dirs;
  std::string host;
  std::optional<bool> is_directory;
  const auto lookups = [&](const char* path) {
    counting.Reset();
    EXPECT_EQ(dirs.Resolve(counting, t_.dir(), path, &host, &is_directory), 0);
    return counting.lookups();
  };
  EXPECT_EQ(lookups("MORVADEX\\12345678.9G"), 2);  // the directory, then the file
  EXPECT_EQ(host, t_.dir() + "/MORVADEX/12345678.9G");
  EXPECT_EQ(is_directory, std::optional<bool>(false));
  EXPECT_EQ(lookups("MORVADEX\\12345678.9G"), 1);
  EXPECT_EQ(lookups("MORVADEX\\12345678.9g"), 2);  // not as written: the file, then a listing
  EXPECT_EQ(host, t_.dir() + "/MORVADEX/12345678.9G");
  // Another spelling of the directory is another directory part.
  EXPECT_EQ(lookups("morvadex\\compact"), 2);
  EXPECT_EQ(is_directory, std::optional<bool>(true));
  // A directory that is missing is not kept: it may yet appear. Nothing
  // below it is looked up.
  EXPECT_EQ(lookups("NoDir\\x"), 2);
  EXPECT_EQ(is_directory, std::optional<bool>(false));
  t_.WriteFile("NoDir/x", "6");
  EXPECT_EQ(lookups("NoDir\\x"), 2);
  EXPECT_EQ(host, t_.dir() + "/NoDir/x");
  dirs.Forget();
  EXPECT_EQ(lookups("MORVADEX\\12345678.9G"), 2);
}

}  // namespace
}  // namespace rt
