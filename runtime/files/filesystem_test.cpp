#include "runtime/files/filesystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/testing/memory_filesystem.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

// Every case runs twice: with paths taken as they are, and with the test
// directory as the base that paths below it are reached from.
class FileSystemTest : public ::testing::TestWithParam<bool> {
 protected:
  std::string Path(const std::string& relative) { return t_.dir() + "/" + relative; }
  testing::TestRuntime t_;
  RealFileSystem fs_{GetParam() ? t_.dir() : std::string()};
};
INSTANTIATE_TEST_SUITE_P(Paths, FileSystemTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BelowABase" : "AsTheyAre";
                         });

TEST_P(FileSystemTest, ListsSortedByBytesWithoutDotEntries) {
  t_.WriteFile("b", "12");
  t_.WriteFile("B", "");
  t_.WriteFile("a", "");
  t_.MakeDir("C");
  std::vector<FileInfo> entries;
  ASSERT_EQ(fs_.List(t_.dir(), &entries), 0);
  std::vector<std::string> names;
  for (const FileInfo& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "a", "b"}));
  EXPECT_TRUE(entries[1].is_directory);
  EXPECT_FALSE(entries[3].is_directory);
  EXPECT_EQ(entries[3].size, 2u);
  EXPECT_EQ(fs_.List(Path("none"), &entries), ENOENT);
  EXPECT_EQ(fs_.List(Path("a"), &entries), ENOTDIR);
}

TEST_P(FileSystemTest, ReadsCreatesRenamesAndRemoves) {
  t_.WriteFile("old", "old data");
  t_.MakeDir("dir");
  std::string data;
  EXPECT_EQ(fs_.ReadAll(Path("old"), &data), 0);
  EXPECT_EQ(data, "old data");
  EXPECT_EQ(fs_.ReadAll(Path("dir"), &data), EISDIR);
  EXPECT_EQ(fs_.ReadAll(Path("none"), &data), ENOENT);
  EXPECT_EQ(fs_.ReadAll(Path("old/"), &data), ENOTDIR);

  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(fs_.Create(Path("old"), &file), EEXIST);
  ASSERT_EQ(fs_.Create(Path("new"), &file), 0);
  EXPECT_EQ(file->Append("new "), 0);
  EXPECT_EQ(file->Append(std::string(100000, 'x')), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Close(), EBADF);
  EXPECT_EQ(fs_.Rename(Path("new"), Path("old")), 0);
  EXPECT_EQ(t_.ReadFile("old"), "new " + std::string(100000, 'x'));
  EXPECT_FALSE(t_.Exists("new"));

  FileInfo info;
  EXPECT_EQ(fs_.Stat(Path("dir"), &info), 0);
  EXPECT_TRUE(info.is_directory);
  EXPECT_EQ(info.name, "dir");
  EXPECT_EQ(fs_.Remove(Path("old")), 0);
  EXPECT_EQ(fs_.Remove(Path("old")), ENOENT);
  std::uint64_t free_bytes = 0;
  EXPECT_EQ(fs_.FreeBytes(t_.dir(), &free_bytes), 0);
  EXPECT_GT(free_bytes, 0u);
}

TEST_P(FileSystemTest, ReadsOnlyRegularFilesUpToTheLimit) {
  t_.WriteFile("small", "12345");
  t_.MakeDir("dir");
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero").c_str()), 0);
  struct Case {
    const char* name;
    std::uint64_t limit;
    int error;
  } cases[] = {
      {"small", 5, 0},      {"small", 4, EFBIG},     {"small", kNoLimit, 0},
      {"dir", kNoLimit, EISDIR}, {"pipe", kNoLimit, kNotAFile}, {"zero", kNoLimit, kNotAFile},
      {"none", kNoLimit, ENOENT},
  };
  const int descriptors = OpenDescriptors();
  for (const Case& c : cases) {
    std::string data = "kept";
    EXPECT_EQ(fs_.ReadAll(Path(c.name), &data, c.limit), c.error) << c.name << " " << c.limit;
    EXPECT_EQ(data, c.error == 0 ? "12345" : "kept") << c.name;
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// One text read into again and again, by files larger and smaller than
// the last, holds each file exactly.
TEST_P(FileSystemTest, ReadsEachFileWhollyIntoTheSameText) {
  const std::vector<std::string> contents = {std::string(100000, 'x'), "12345", "", "\r\n",
                                             std::string(70000, 'y') + "z", "ab"};
  std::string data;
  for (size_t i = 0; i < contents.size(); ++i) {
    t_.WriteFile("f" + std::to_string(i), contents[i]);
    ASSERT_EQ(fs_.ReadAll(Path("f" + std::to_string(i)), &data), 0);
    EXPECT_EQ(data, contents[i]) << i;
  }
}

TEST_P(FileSystemTest, AWrittenFileTakesTheModeExactly) {
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs_.Create(Path("f"), &file), 0);
  ASSERT_EQ(file->SetMode(0640), 0);
  ASSERT_EQ(file->Close(), 0);
  FileInfo info;
  ASSERT_EQ(fs_.Stat(Path("f"), &info), 0);
  EXPECT_EQ(info.mode, 0640u);
  EXPECT_EQ(fs_.SyncDirectory(t_.dir()), 0);
  EXPECT_EQ(fs_.SyncDirectory(Path("none")), ENOENT);
}

// A lock conflicts with another open of the same file, even in one process;
// releasing it removes the file, and a run that waited on the removed file
// locks the new one, never the old.
TEST_P(FileSystemTest, LocksAreExclusiveAndRemoveTheirFile) {
  std::unique_ptr<FileLock> first, second;
  ASSERT_EQ(fs_.Lock(Path("lock"), false, &first), 0);
  EXPECT_TRUE(t_.Exists("lock"));
  EXPECT_EQ(fs_.Lock(Path("lock"), false, &second), EWOULDBLOCK);
  EXPECT_EQ(second, nullptr);
  first.reset();
  EXPECT_FALSE(t_.Exists("lock"));
  ASSERT_EQ(fs_.Lock(Path("lock"), true, &second), 0);
  second.reset();

  EXPECT_EQ(fs_.Lock(Path("none/lock"), false, &first), ENOENT);
}

// The lock file's name is never followed, and only a regular file is
// locked: a link there, dangling or to a file elsewhere, neither makes nor
// locks a file outside, and every other kind is refused by name.
TEST_P(FileSystemTest, ALockFileThatIsNoRegularFileIsRefused) {
  t_.MakeDir("dir");
  t_.MakeDir("elsewhere");
  t_.WriteFile("elsewhere/kept", "kept");
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink(Path("elsewhere/made").c_str(), Path("dangling").c_str()), 0);
  ASSERT_EQ(symlink(Path("elsewhere/kept").c_str(), Path("to-a-file").c_str()), 0);
  ASSERT_EQ(symlink(Path("dir").c_str(), Path("to-a-dir").c_str()), 0);
  for (const char* name : {"dir", "pipe", "dangling", "to-a-file", "to-a-dir"}) {
    std::unique_ptr<FileLock> lock;
    EXPECT_EQ(fs_.Lock(Path(name), false, &lock), kNotALockFile) << name;
    EXPECT_EQ(lock, nullptr) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("elsewhere/made")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling")));
  EXPECT_EQ(t_.ReadFile("elsewhere/kept"), "kept");
}

// A file being written is held against every other open of it, in this
// process too, until its writer goes (also after its close, until the
// temporary is renamed): only a file that no program holds is removed as
// a leftover, and never through a link.
TEST_P(FileSystemTest, AFileBeingWrittenIsHeldUntilItsWriterGoes) {
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs_.Create(Path("held"), &file), 0);
  ASSERT_EQ(file->Append("half"), 0);
  EXPECT_EQ(fs_.RemoveLeftover(Path("held")), EBUSY);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(fs_.RemoveLeftover(Path("held")), EBUSY);
  ASSERT_EQ(fs_.Rename(Path("held"), Path("renamed")), 0);
  EXPECT_EQ(fs_.RemoveLeftover(Path("renamed")), EBUSY);
  file.reset();
  EXPECT_EQ(fs_.RemoveLeftover(Path("renamed")), 0);
  EXPECT_FALSE(t_.Exists("renamed"));

  t_.WriteFile("elsewhere/kept", "kept");
  ASSERT_EQ(symlink(Path("elsewhere/kept").c_str(), Path("link").c_str()), 0);
  t_.MakeDir("dir");
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(fs_.RemoveLeftover(Path("link")), ELOOP);
  EXPECT_EQ(fs_.RemoveLeftover(Path("dir")), EISDIR);
  EXPECT_EQ(fs_.RemoveLeftover(Path("pipe")), kNotAFile);
  EXPECT_EQ(fs_.RemoveLeftover(Path("none")), ENOENT);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
  EXPECT_EQ(t_.ReadFile("elsewhere/kept"), "kept");
}

// One file, one identity, by every path that leads to it: a hard link and
// a symbolic link; another file has another.
TEST_P(FileSystemTest, AFileHasOneIdentityByEveryPath) {
  t_.WriteFile("a", "same");
  t_.WriteFile("other", "same");
  ASSERT_EQ(link(Path("a").c_str(), Path("hard").c_str()), 0);
  ASSERT_EQ(symlink(Path("a").c_str(), Path("soft").c_str()), 0);
  t_.MakeDir("dir");
  ASSERT_EQ(symlink(Path("dir").c_str(), Path("to-dir").c_str()), 0);
  const auto id = [&](const std::string& name) {
    FileInfo info;
    EXPECT_EQ(fs_.Stat(Path(name), &info), 0) << name;
    return info.id;
  };
  EXPECT_EQ(id("hard"), id("a"));
  EXPECT_EQ(id("soft"), id("a"));
  EXPECT_EQ(id("to-dir"), id("dir"));
  EXPECT_NE(id("other"), id("a"));
  std::vector<FileInfo> listed;
  ASSERT_EQ(fs_.List(t_.dir(), &listed), 0);
  for (const FileInfo& entry : listed) EXPECT_EQ(entry.id, id(entry.name)) << entry.name;
}

// A new file is created with 0666 narrowed by the creation mask; a
// directory can be written in or says why not.
TEST_P(FileSystemTest, NewFilesTakeTheUmaskAndDirectoriesSayWhetherTheyTakeFiles) {
  for (const mode_t mask : {022, 077}) {
    const mode_t old = umask(mask);
    std::unique_ptr<WritableFile> file;
    const std::string name = "new" + std::to_string(mask);
    const int created = fs_.Create(Path(name), &file);
    umask(old);
    ASSERT_EQ(created, 0);
    EXPECT_EQ(file->CreatedMode(), 0666u & ~mask);
    struct stat st;
    ASSERT_EQ(stat(Path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  }
  t_.MakeDir("dir");
  t_.WriteFile("plain", "");
  EXPECT_EQ(fs_.CheckWritable(Path("dir")), 0);
  EXPECT_EQ(fs_.CheckWritable(Path("none")), ENOENT);
  EXPECT_EQ(fs_.CheckWritable(Path("plain/x")), ENOTDIR);
}

// The names and kinds a directory tells, without looking at each entry:
// links are followed for their kind and marked.
TEST_P(FileSystemTest, ListsNamesAndKindsAlone) {
  t_.WriteFile("file", "12");
  t_.MakeDir("dir");
  ASSERT_EQ(symlink(Path("dir").c_str(), Path("to-dir").c_str()), 0);
  ASSERT_EQ(symlink(Path("none").c_str(), Path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  std::vector<FileInfo> entries;
  ASSERT_EQ(fs_.ListNames(t_.dir(), &entries), 0);
  struct Kind {
    std::string name;
    bool directory, special, link;
  };
  std::vector<Kind> kinds;
  for (const FileInfo& e : entries) kinds.push_back({e.name, e.is_directory, e.is_special, e.is_link});
  const std::vector<Kind> expected = {{"dangling", false, false, true}, {"dir", true, false, false},
                                      {"file", false, false, false},    {"pipe", false, true, false},
                                      {"to-dir", true, false, true}};
  ASSERT_EQ(kinds.size(), expected.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].name, expected[i].name);
    EXPECT_EQ(kinds[i].directory, expected[i].directory) << kinds[i].name;
    EXPECT_EQ(kinds[i].special, expected[i].special) << kinds[i].name;
    EXPECT_EQ(kinds[i].link, expected[i].link) << kinds[i].name;
  }
}

// A file appended from a reader holds the reader's bytes, whether the kernel
// copies them (two files of the disk) or a buffer does (a reader of another
// kind); a pipe is not opened for reading and never waited on.
TEST_P(FileSystemTest, AppendsFromAReaderOnTheDiskAndFromElsewhere) {
  std::string big;
  for (int i = 0; big.size() < 300 * 1024; ++i) big += std::to_string(i) + ",";
  t_.WriteFile("source", big);
  MemoryFileSystem memory;
  memory.AddFile("/elsewhere", big);
  for (const bool on_disk : {true, false}) {
    SCOPED_TRACE(on_disk ? "disk" : "memory");
    std::unique_ptr<ReadableFile> in;
    ASSERT_EQ(on_disk ? fs_.OpenRead(Path("source"), &in) : memory.OpenRead("/elsewhere", &in), 0);
    std::unique_ptr<WritableFile> out;
    const std::string copy = on_disk ? "copy-disk" : "copy-memory";
    ASSERT_EQ(fs_.Create(Path(copy), &out), 0);
    EXPECT_EQ(out->Append("head:"), 0);
    EXPECT_EQ(out->AppendFrom(*in), 0);
    EXPECT_EQ(out->Close(), 0);
    EXPECT_EQ(t_.ReadFile(copy), "head:" + big);
  }
  std::unique_ptr<ReadableFile> in;
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(fs_.OpenRead(Path("pipe"), &in), kNotAFile);
  t_.MakeDir("dir");
  EXPECT_EQ(fs_.OpenRead(Path("dir"), &in), EISDIR);
  EXPECT_EQ(fs_.OpenRead(Path("none"), &in), ENOENT);
}

// Directories made and removed the same way on the disk and in memory:
// made only where nothing is, removed only when empty.
TEST_P(FileSystemTest, DirectoriesAreMadeNewAndRemovedEmpty) {
  MemoryFileSystem memory;
  memory.AddDirectory(t_.dir());
  for (FileSystem* fs : {static_cast<FileSystem*>(&fs_), static_cast<FileSystem*>(&memory)}) {
    EXPECT_EQ(fs->MakeDirectory(Path("d")), 0);
    EXPECT_EQ(fs->MakeDirectory(Path("d")), EEXIST);
    EXPECT_EQ(fs->MakeDirectory(Path("none/d")), ENOENT);
    EXPECT_EQ(fs->MakeDirectory(Path("d b")), 0);  // sorts between d and d/x
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(fs->Create(Path("d/x"), &file), 0);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(fs->RemoveDirectory(Path("d")), ENOTEMPTY);
    EXPECT_EQ(fs->RemoveDirectory(Path("d/x")), ENOTDIR);
    EXPECT_EQ(fs->Remove(Path("d/x")), 0);
    EXPECT_EQ(fs->RemoveDirectory(Path("d")), 0);
    EXPECT_EQ(fs->RemoveDirectory(Path("d")), ENOENT);
    EXPECT_EQ(fs->RemoveDirectory(Path("d b")), 0);
  }
}

TEST(RealFileSystemBase, PathsOutsideTheBaseAndTheBaseItself) {
  testing::TestRuntime t;
  t.MakeDir("suite");
  t.WriteFile("outside", "out");
  t.WriteFile("suite/inside", "in");
  RealFileSystem fs(t.dir() + "/suite");
  std::string data;
  EXPECT_EQ(fs.ReadAll(t.dir() + "/outside", &data), 0);
  EXPECT_EQ(data, "out");
  EXPECT_EQ(fs.ReadAll(t.dir() + "/suite/inside", &data), 0);
  EXPECT_EQ(data, "in");
  // A name that only starts like the base is not below it.
  EXPECT_EQ(fs.ReadAll(t.dir() + "/suiteside", &data), ENOENT);
  std::vector<FileInfo> entries;
  ASSERT_EQ(fs.ListNames(t.dir() + "/suite", &entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "inside");
  ASSERT_EQ(fs.Rename(t.dir() + "/suite/inside", t.dir() + "/moved"), 0);
  EXPECT_EQ(fs.ReadAll(t.dir() + "/moved", &data), 0);
  EXPECT_EQ(data, "in");
  EXPECT_EQ(fs.SyncDirectory(t.dir() + "/suite/"), 0);
}

}  // namespace
}  // namespace rt
