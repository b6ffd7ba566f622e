#include "runtime/testing/memory_filesystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace rt {
namespace {

TEST(MemoryFileSystem, ListsOnlyDirectChildrenInByteOrder) {
  MemoryFileSystem fs;
  fs.AddFile("/suite/b", "2");
  fs.AddFile("/suite/A", "1");
  fs.AddFile("/suite/sub/deep", "3");
  std::vector<FileInfo> entries;
  ASSERT_EQ(fs.List("/suite", &entries), 0);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "A");
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].is_directory);
  EXPECT_EQ(fs.List("/suite/b", &entries), ENOTDIR);
  EXPECT_EQ(fs.List("/nothing", &entries), ENOENT);
}

TEST(MemoryFileSystem, ErrorsMatchThoseOfADisk) {
  MemoryFileSystem fs;
  fs.AddFile("/d/f", "x");
  std::string data;
  std::unique_ptr<WritableFile> file;
  EXPECT_EQ(fs.ReadAll("/d", &data), EISDIR);
  EXPECT_EQ(fs.ReadAll("/d/g", &data), ENOENT);
  EXPECT_EQ(fs.Create("/d/f", &file), EEXIST);
  EXPECT_EQ(fs.Create("/e/f", &file), ENOENT);
  EXPECT_EQ(fs.Create("/d/f/g", &file), ENOTDIR);
  EXPECT_EQ(fs.Remove("/d"), EISDIR);
  EXPECT_EQ(fs.Rename("/d/f", "/d"), EISDIR);
}

// A folder is renamed with everything below it, over nothing or an empty
// folder only, and never into itself.
TEST(MemoryFileSystem, AFolderIsRenamedWhole) {
  MemoryFileSystem fs;
  fs.AddFile("/a/b/f", "x");
  fs.AddDirectory("/empty");
  fs.AddFile("/full/g", "y");
  EXPECT_EQ(fs.Rename("/a", "/full"), ENOTEMPTY);
  EXPECT_EQ(fs.Rename("/a", "/full/g"), ENOTDIR);
  EXPECT_EQ(fs.Rename("/a", "/a/b/c"), EINVAL);
  ASSERT_EQ(fs.Rename("/a", "/empty"), 0);
  EXPECT_EQ(fs.Files(), (std::map<std::string, std::string>{{"/empty/b/f", "x"}, {"/full/g", "y"}}));
  ASSERT_EQ(fs.Rename("/empty", "/new"), 0);
  FileInfo info;
  EXPECT_EQ(fs.Stat("/empty", &info), ENOENT);
  EXPECT_EQ(fs.Stat("/new/b", &info), 0);
  EXPECT_TRUE(info.is_directory);
}

TEST(MemoryFileSystem, WriteThenRenameReplacesTheTarget) {
  MemoryFileSystem fs;
  fs.AddFile("/d/target", "old");
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.Create("/d/.tmp", &file), 0);
  ASSERT_EQ(file->Append("new"), 0);
  ASSERT_EQ(file->Sync(), 0);
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(fs.Rename("/d/.tmp", "/d/target"), 0);
  EXPECT_EQ(*fs.Contents("/d/target"), "new");
  EXPECT_EQ(fs.Contents("/d/.tmp"), nullptr);
}

TEST(MemoryFileSystem, CapacityMakesAFullDisk) {
  MemoryFileSystem fs(10);
  fs.AddFile("/d/f", "123456");
  std::uint64_t free_bytes = 0;
  ASSERT_EQ(fs.FreeBytes("/d", &free_bytes), 0);
  EXPECT_EQ(free_bytes, 4u);
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.Create("/d/g", &file), 0);
  EXPECT_EQ(file->Append("12345"), ENOSPC);
  EXPECT_EQ(file->Append("1234"), 0);
  EXPECT_EQ(*fs.Contents("/d/g"), "1234");
}

// A bound folder is the same directory by a second path: what is made or
// removed through one is there through the other, with one identity; ".."
// of the mount point is its own parent, as on a disk.
TEST(MemoryFileSystem, ABindGivesADirectoryASecondPath) {
  MemoryFileSystem fs;
  fs.AddFile("/suite/data/a", "1");
  fs.AddFile("/suite/data/other", "2");
  fs.Bind("/mnt/again", "/suite/data");
  const auto id = [&](const std::string& path) {
    FileInfo info;
    EXPECT_EQ(fs.Stat(path, &info), 0) << path;
    return info.id;
  };
  EXPECT_EQ(id("/mnt/again"), id("/suite/data"));
  EXPECT_EQ(id("/mnt/again/a"), id("/suite/data/a"));
  EXPECT_NE(id("/suite/data/a"), id("/suite/data/other"));
  EXPECT_NE(id("/mnt"), id("/suite"));
  std::vector<FileInfo> listed;
  ASSERT_EQ(fs.List("/mnt", &listed), 0);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].is_directory);
  EXPECT_EQ(listed[0].id, id("/suite/data"));

  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.Create("/mnt/again/b", &file), 0);
  ASSERT_EQ(file->Append("new"), 0);
  EXPECT_EQ(*fs.Contents("/suite/data/b"), "new");
  ASSERT_EQ(fs.Remove("/suite/data/a"), 0);
  FileInfo info;
  EXPECT_EQ(fs.Stat("/mnt/again/a", &info), ENOENT);
  std::string path;
  ASSERT_EQ(fs.Canonical("/mnt/again/../again/b", &path), 0);
  EXPECT_EQ(path, "/mnt/again/b");
  ASSERT_EQ(fs.Canonical("/mnt/again/..", &path), 0);
  EXPECT_EQ(path, "/mnt");
  // Each file once, by its own path.
  EXPECT_EQ(fs.Files(), (std::map<std::string, std::string>{{"/suite/data/b", "new"},
                                                            {"/suite/data/other", "2"}}));
}

// A read-only folder, by whatever path it is reached, is read as ever and
// refuses every change, as a read-only medium does.
TEST(MemoryFileSystem, AReadOnlyFolderRefusesEveryChange) {
  MemoryFileSystem fs;
  fs.AddFile("/ro/f", "x");
  fs.AddDirectory("/rw");
  fs.MakeReadOnly("/ro");
  fs.Bind("/ro-too", "/ro");
  std::unique_ptr<WritableFile> file;
  std::unique_ptr<FileLock> lock;
  EXPECT_EQ(fs.Create("/ro/g", &file), EROFS);
  EXPECT_EQ(fs.Create("/ro-too/g", &file), EROFS);
  EXPECT_EQ(fs.Rename("/ro/f", "/rw/f"), EROFS);
  EXPECT_EQ(fs.Remove("/ro-too/f"), EROFS);
  EXPECT_EQ(fs.RemoveLeftover("/ro/f"), EROFS);
  EXPECT_EQ(fs.Lock("/ro/lock", false, &lock), EROFS);  // no lock file can be made
  EXPECT_EQ(fs.CheckWritable("/ro"), EROFS);
  EXPECT_EQ(fs.CheckWritable("/rw"), 0);
  EXPECT_EQ(fs.CheckWritable("/none"), ENOENT);
  EXPECT_EQ(fs.CheckWritable("/ro/f"), ENOTDIR);
  std::string data;
  EXPECT_EQ(fs.ReadAll("/ro-too/f", &data), 0);
  EXPECT_EQ(data, "x");
}

// A file being written is held until its writer goes, also after its
// close: only then is it a leftover that RemoveLeftover removes.
TEST(MemoryFileSystem, AFileBeingWrittenIsHeldUntilItsWriterGoes) {
  MemoryFileSystem fs;
  fs.AddFile("/d/left", "of a killed run");
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.Create("/d/held", &file), 0);
  EXPECT_EQ(fs.RemoveLeftover("/d/held"), EBUSY);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(fs.RemoveLeftover("/d/held"), EBUSY);
  ASSERT_EQ(fs.Rename("/d/held", "/d/renamed"), 0);
  EXPECT_EQ(fs.RemoveLeftover("/d/renamed"), EBUSY);  // the file, whatever its name
  file.reset();
  EXPECT_EQ(fs.RemoveLeftover("/d/renamed"), 0);
  EXPECT_EQ(fs.RemoveLeftover("/d/left"), 0);
  EXPECT_EQ(fs.RemoveLeftover("/d/left"), ENOENT);
  EXPECT_EQ(fs.RemoveLeftover("/d"), EISDIR);
  EXPECT_TRUE(fs.Files().empty());
}

TEST(MemoryFileSystem, NewFilesTakeTheCreationMask) {
  for (const std::uint32_t mask : {022u, 077u, 0u}) {
    MemoryFileSystem fs;
    fs.AddDirectory("/d");
    fs.SetCreationMask(mask);
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(fs.Create("/d/f", &file), 0);
    EXPECT_EQ(file->CreatedMode(), 0666 & ~mask) << mask;
    EXPECT_EQ(fs.Mode("/d/f"), 0666 & ~mask) << mask;
  }
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

TEST(MemoryFileSystem, LocksAreExclusiveAndLeaveNoFile) {
  MemoryFileSystem fs;
  fs.AddDirectory("/d");
  std::unique_ptr<FileLock> first, second;
  ASSERT_EQ(fs.Lock("/d/lock", false, &first), 0);
  EXPECT_EQ(fs.Lock("/d/lock", false, &second), EWOULDBLOCK);
  EXPECT_EQ(fs.Lock("/d/lock", true, &second), EDEADLK);  // nobody else could release it
  EXPECT_EQ(fs.Files().size(), 0u);
  first.reset();
  EXPECT_EQ(fs.Lock("/d/lock", false, &second), 0);
  EXPECT_EQ(fs.Lock("/none/lock", false, &first), ENOENT);
  EXPECT_EQ(fs.Lock("/d", false, &first), kNotALockFile);
}

TEST(MemoryFileSystem, ModesAndSizeLimits) {
  MemoryFileSystem fs;
  fs.AddFile("/d/f", "12345");
  std::string data;
  EXPECT_EQ(fs.ReadAll("/d/f", &data, 4), EFBIG);
  EXPECT_EQ(fs.ReadAll("/d/f", &data, 5), 0);
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.Create("/d/g", &file), 0);
  ASSERT_EQ(file->SetMode(0600), 0);
  ASSERT_EQ(fs.Rename("/d/g", "/d/f"), 0);
  FileInfo info;
  ASSERT_EQ(fs.Stat("/d/f", &info), 0);
  EXPECT_EQ(info.mode, 0600u);
  EXPECT_EQ(fs.SyncDirectory("/d"), 0);
  EXPECT_EQ(fs.SyncDirectory("/d/f"), ENOTDIR);
}

// A reader keeps what the file held when it was opened, as an open
// descriptor keeps a replaced file; paths resolve by name.
TEST(MemoryFileSystem, ReadersAndCanonicalPaths) {
  MemoryFileSystem fs;
  fs.AddFile("/d/f", "first");
  std::unique_ptr<ReadableFile> in;
  ASSERT_EQ(fs.OpenRead("/d/f", &in), 0);
  fs.AddFile("/d/f", "second");
  char buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(in->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "first");
  ASSERT_EQ(in->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(fs.OpenRead("/d", &in), EISDIR);

  std::string path;
  ASSERT_EQ(fs.Canonical("/d/./../d/f", &path), 0);
  EXPECT_EQ(path, "/d/f");
  ASSERT_EQ(fs.Canonical("/d/..", &path), 0);
  EXPECT_EQ(path, "/");
  EXPECT_EQ(fs.Canonical("/d/none", &path), ENOENT);
  EXPECT_EQ(fs.Canonical("/d/f/x", &path), ENOTDIR);
}

}  // namespace
}  // namespace rt
