#include "dietrecord/food_book.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "dietrecord/test_foods.h"
#include "runtime/base/failure.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"

namespace dietrecord {
namespace {

// A disk on which one file cannot be read.
class UnreadableFile : public rt::ForwardingFileSystem {
 public:
  UnreadableFile(rt::FileSystem& inner, std::string path)
      : ForwardingFileSystem(inner), path_(std::move(path)) {}
  int ReadAll(const std::string& path, std::string* out, std::uint64_t limit) override {
    return path == path_ ? EIO : ForwardingFileSystem::ReadAll(path, out, limit);
  }
  int OpenRead(const std::string& path, std::unique_ptr<rt::ReadableFile>* out) override {
    return path == path_ ? EIO : ForwardingFileSystem::OpenRead(path, out);
  }

 private:
  std::string path_;
};

// A food file that is not there is no food; one that cannot be read is a
// failing read, told with its path and cause, and not taken for no food.
TEST(FoodBook, AFoodFileThatCannotBeReadIsNoMissingFood) {
  testing::FoodSuite s;
  UnreadableFile disk(s.s.fs, "/suite/aNEW#/100/57");
  rt::Files files(disk, "/suite");
  FoodBook foods(files);
  std::string why;
  EXPECT_EQ(foods.Find("58", &why), nullptr);
  EXPECT_EQ(why, "no food file aNEW#\\100\\58 (no such file)");
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      foods.Find("57", &why);
      ADD_FAILURE() << "found";
    } catch (const rt::Failure& failure) {
      EXPECT_EQ(failure.dos_path(), "aNEW#\\100\\57");
      EXPECT_EQ(failure.cause(), rt::CauseOf(EIO));
    }
  }
  EXPECT_NE(foods.Find("7", &why), nullptr);
}

}  // namespace
}  // namespace dietrecord
