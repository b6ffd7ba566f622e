#include "runtime/testing/faulty_filesystem.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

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

class FaultyFileSystemTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) { return t_.dir() + "/" + relative; }
  testing::TestRuntime t_;
  RealFileSystem fs_;
};

// The changing operations in the order a replaced file goes through them.
// Each step's result and what it leaves on disk when it is the one failed.
TEST_F(FaultyFileSystemTest, FailsTheKthChangeOnly) {
  for (long k = 1; k <= 7; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    t_.WriteFile("target", "old");
    const int descriptors = OpenDescriptors();
    FaultyFileSystem faulty(fs_, k, ENOSPC);
    std::vector<int> results;
    std::unique_ptr<WritableFile> file;
    std::string data;
    results.push_back(faulty.Create(Path("temp"), &file));               // 1
    EXPECT_EQ(t_.Exists("temp"), k != 1);  // a failed Create creates nothing
    if (file) {
      EXPECT_EQ(faulty.ReadAll(Path("target"), &data), 0);  // never counted
      results.push_back(file->Append("new"));                            // 2
      results.push_back(file->Sync());                                   // 3
      results.push_back(file->Close());                                  // 4
      file.reset();
      EXPECT_EQ(t_.ReadFile("temp"), k == 2 ? "" : "new");  // a failed Append writes nothing
      results.push_back(faulty.Rename(Path("temp"), Path("target")));    // 5
      EXPECT_EQ(t_.ReadFile("target"), k == 5 ? "old" : k == 2 ? "" : "new");
      t_.WriteFile("extra", "");
      results.push_back(faulty.Remove(Path("extra")));                   // 6
      EXPECT_EQ(t_.Exists("extra"), k == 6);
    }
    // A failed Close, too, releases the descriptor.
    EXPECT_EQ(OpenDescriptors(), descriptors);
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i], static_cast<long>(i) + 1 == k ? ENOSPC : 0) << "operation " << i + 1;
    }
    EXPECT_EQ(faulty.failed(), k <= 6);
    EXPECT_EQ(faulty.operations(), k == 1 ? 1 : 6);
    fs_.Remove(Path("temp"));
    fs_.Remove(Path("extra"));
  }
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

// Only regular files are read, and only up to the limit; a pipe is refused
// at once rather than waited on.
TEST_F(FaultyFileSystemTest, AStoppedDiskFailsEveryChangeFromThenOn) {
  FaultyFileSystem dead(fs_, 2, EIO, FaultyFileSystem::Fault::kStopDead);
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(dead.Create(Path("f"), &file), 0);
  EXPECT_EQ(file->Append("x"), EIO);
  EXPECT_EQ(file->Sync(), EIO);
  EXPECT_EQ(dead.Remove(Path("f")), EIO);
  EXPECT_EQ(dead.SyncDirectory(t_.dir()), EIO);
  EXPECT_EQ(t_.ReadFile("f"), "");
  std::string data;
  EXPECT_EQ(dead.ReadAll(Path("f"), &data), 0);  // reading is never failed
}

}  // namespace
}  // namespace rt
