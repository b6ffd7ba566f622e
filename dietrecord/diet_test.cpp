#include "dietrecord/diet.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dietrecord/diet_csv.h"
#include "dietrecord/test_foods.h"
#include "dietrecord/diet_printers.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/testing/failure_of.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/testing/faulty_filesystem.h"
#include "suite/data_commit.h"

namespace dietrecord {
namespace {

namespace fs = std::filesystem;
using rt::testing::FailureOf;
using rt::testing::StatusAndFailureOf;

const char kStem[] = "MORVADEX/12345678.9";
const std::vector<std::string> kSampleFiles = {"G", "F1", "F2", "F3", "F4", "E1", "E2", "E3", "E4"};

std::string ReadHost(const std::string& path) {
  std::string bytes;
  rt::RealFileSystem real;
  EXPECT_EQ(real.ReadAll(path, &bytes), 0) << path;
  return bytes;
}

TEST(Diet, AnEntrysColumnsAreThoseTheAnalysisReads) {
  const std::string text = EntryText(Entry{"Oat cereal", "7", "1.5", "a cup"});
  EXPECT_EQ(text, testing::Entry("Oat cereal", "7", "1.5", "a cup"));
  EXPECT_EQ(text.size(), 105u);
  EXPECT_EQ(text.substr(60, 3), "  7");
  EXPECT_EQ(text.substr(80, 20), "1.5" + std::string(17, ' '));
  EXPECT_EQ(text.substr(100), "a cup");
  // Full width: nothing overlaps.
  const Entry full{std::string(60, 'D'), "700", std::string(20, '9'), std::string(30, '1'),
                   std::string(17, 'G')};
  EXPECT_EQ(EntryText(full), std::string(60, 'D') + "700" + std::string(17, 'G') +
                                 std::string(20, '9') + std::string(30, '1'));
  EXPECT_EQ(EntryOf(EntryText(full)), full);
  // What a DOS entry may hold besides: a code left in its columns, bytes in
  // 64 to 80 (kept, as a weight given is); the texts are read as the
  // listing shows them.
  const std::string dos = std::string(60, ' ') + "57 junk in 64 to 80" + " " + "  2" +
                          std::string(17, ' ') + "a gram";
  ASSERT_EQ(dos.substr(80, 3), "  2");
  EXPECT_EQ(EntryOf(dos), (Entry{"", "57", "  2", "a gram", "junk in 64 to 80"}));
  EXPECT_EQ(EntryText(EntryOf(dos)), std::string(60, ' ') + " 57junk in 64 to 80 " + "  2" +
                                         std::string(17, ' ') + "a gram");
}

// The sample suite's record exported and imported again gives its files
// byte for byte.
TEST(Diet, TheSampleSuitesRecordComesBackByteForByte) {
  rt::RealFileSystem real;
  rt::Files sample(real, SAMPLE_SUITE);
  const std::optional<Diet> diet = LoadDiet(sample, "123456789");
  ASSERT_TRUE(diet.has_value());
  EXPECT_EQ(diet->days, 4);
  EXPECT_EQ(EntryCount(*diet), 69);
  FoodBook foods(sample);
  const CsvDiet read = ReadDietCsv(DietCsv(*diet, foods), foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  EXPECT_EQ(read.diet, *diet);

  rt::testing::TestRuntime t;
  t.MakeDir("MORVADEX");
  rt::Files files(real, t.dir());
  suite::GuardDataDirectory(files.file_set(), nullptr);
  SaveDiet(files, "123456789", read.diet);
  for (const std::string& letter : kSampleFiles) {
    EXPECT_EQ(t.ReadFile(kStem + letter), ReadHost(std::string(SAMPLE_SUITE "/") + kStem + letter))
        << letter;
  }
  EXPECT_EQ(t.ListAll().size(), kSampleFiles.size());  // no temporary, record or lock left
}

// A record of fewer days replaces every file of the longer one: the day
// files beyond its count go in the same commit. Counts stand as the suite's
// files hold them; an empty meal's day still has its (empty) entry file.
TEST(Diet, ASavedRecordIsWhatTheAnalysisReadsAndNothingElse) {
  rt::testing::TestRuntime t;
  for (int d = 1; d <= 10; ++d) {
    t.WriteFile(std::string(kStem) + "F" + std::to_string(d), "old");
    t.WriteFile(std::string(kStem) + "e" + std::to_string(d), "old, in lower case");
  }
  t.WriteFile(std::string(kStem) + "H", "a result, never written here");
  Diet diet;
  diet.days = 2;
  diet.meals[1][1] = {Entry{"Milk", "57", "1", "a cup"}, Entry{"Milk", "57", "2", "a cup"}};
  diet.meals[1][6] = {Entry{"Muffin", "7", "1", "a single item as sold"}};
  rt::Files files(t.real_fs(), t.dir());
  suite::GuardDataDirectory(files.file_set(), nullptr);
  SaveDiet(files, "123456789", diet);
  EXPECT_EQ(t.ListAll(),
            (std::vector<std::string>{"MORVADEX/12345678.9F1", "MORVADEX/12345678.9F2",
                                      "MORVADEX/12345678.9G", "MORVADEX/12345678.9H",
                                      "MORVADEX/12345678.9e1", "MORVADEX/12345678.9e2"}));
  EXPECT_EQ(t.ReadFile(std::string(kStem) + "G"), "2\r\n");
  EXPECT_EQ(t.ReadFile(std::string(kStem) + "F1"), "2,0,0,0,0,1\r\n");
  EXPECT_EQ(t.ReadFile(std::string(kStem) + "F2"), "0,0,0,0,0,0\r\n");
  EXPECT_EQ(t.ReadFile(std::string(kStem) + "e1"),
            testing::Entry("Milk", "57", "1", "a cup") + "\r\n" +
                testing::Entry("Milk", "57", "2", "a cup") + "\r\n" +
                testing::Entry("Muffin", "7", "1", "a single item as sold") + "\r\n");
  EXPECT_EQ(t.ReadFile(std::string(kStem) + "e2"), "");
  EXPECT_EQ(t.ReadFile(std::string(kStem) + "H"), "a result, never written here");
  rt::Files reading(t.real_fs(), t.dir());
  EXPECT_EQ(LoadDiet(reading, "123456789"), diet);
  EXPECT_EQ(LoadDiet(reading, "987654321"), std::nullopt);
}

// A record on file that no Diet can hold is refused (status 2), not
// rounded: more than the tables, or counts that are not whole.
TEST(Diet, RecordsBeyondWholeCountsAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"11", "2 The diet record holds 11 days, more than 10."},
      {"2.5", "2 The diet record holds 2.5 days, not a whole number of days."},
      {"-1", "2 The diet record holds -1 days, not a whole number of days."},
  };
  for (const auto& [days, refusal] : cases) {
    testing::FoodSuite s;
    s.s.Add("MORVADEX/12345678.9G", days + "\r\n");
    s.s.Add("MORVADEX/12345678.9F1", "1.5,0,0,0,0,0\r\n");
    s.s.Add("MORVADEX/12345678.9F2", "0,0,0,0,0,0\r\n");
    s.s.Add("MORVADEX/12345678.9E1", testing::Entry("Milk", "57", "1", "a cup") + "\r\n");
    s.s.Add("MORVADEX/12345678.9E2", "");
    EXPECT_EQ(StatusAndFailureOf([&] { LoadDiet(s.s.files, "123456789"); }), refusal) << days;
  }
  testing::FoodSuite s;
  s.s.Add("MORVADEX/12345678.9G", "1\r\n");
  s.s.Add("MORVADEX/12345678.9F1", "1.5,0,0,0,0,0\r\n");
  s.s.Add("MORVADEX/12345678.9E1", testing::Entry("Milk", "57", "1", "a cup") + "\r\n");
  EXPECT_EQ(StatusAndFailureOf([&] { LoadDiet(s.s.files, "123456789"); }),
            "2 Day 1 holds 1.5 entries at BFST, not a whole number of entries.");
}

// A save failed at every change it makes to the disk, once or from then on
// (as a crash stops every change): after the next start's guard the record
// is wholly the old one or wholly the new one, and nothing else is left.
TEST(Diet, ASaveFailedAtAnyStepLeavesTheOldRecordOrTheNew) {
  rt::testing::TestRuntime t;
  Diet old_diet, new_diet;
  old_diet.days = 3;
  for (int d = 1; d <= 3; ++d) old_diet.meals[d][2] = {Entry{"Old", "57", "1", "a cup"}};
  new_diet.days = 1;
  new_diet.meals[1][1] = {Entry{"New", "7", "2", "a single item as sold"}};
  const auto put = [&](const Diet& diet) {
    fs::remove_all(t.dir() + "/MORVADEX");
    t.MakeDir("MORVADEX");
    rt::Files files(t.real_fs(), t.dir());
    suite::GuardDataDirectory(files.file_set(), nullptr);
    SaveDiet(files, "123456789", diet);
    return t.ListAll();
  };
  const std::vector<std::string> new_files = put(new_diet);
  const std::vector<std::string> old_files = put(old_diet);
  long changes = 0;
  {
    rt::FaultyFileSystem counting(t.real_fs(), 0, EIO);
    rt::Files files(counting, t.dir());
    suite::GuardDataDirectory(files.file_set(), nullptr);
    SaveDiet(files, "123456789", new_diet);
    changes = counting.operations();
  }
  int old_left = 0, new_left = 0;
  using Fault = rt::FaultyFileSystem::Fault;
  for (const Fault fault : {Fault::kOnce, Fault::kStopDead}) {
    for (long k = 1; k <= changes; ++k) {
      SCOPED_TRACE("change " + std::to_string(k) + (fault == Fault::kOnce ? " failed" : " stopped"));
      put(old_diet);
      rt::FaultyFileSystem faulty(t.real_fs(), k, EIO, fault);
      EXPECT_NE(FailureOf([&] {
                  rt::Files files(faulty, t.dir());
                  suite::GuardDataDirectory(files.file_set(), nullptr);
                  SaveDiet(files, "123456789", new_diet);
                }),
                "no failure");
      rt::Files next(t.real_fs(), t.dir());
      suite::GuardDataDirectory(next.file_set(), nullptr);  // the next start
      next.file_set().ReleaseGuard();
      const std::optional<Diet> now = LoadDiet(next, "123456789");
      ASSERT_TRUE(now.has_value());
      EXPECT_TRUE(*now == old_diet || *now == new_diet);
      EXPECT_EQ(t.ListAll(), *now == old_diet ? old_files : new_files);
      old_left += *now == old_diet;
      new_left += *now == new_diet;
    }
  }
  EXPECT_GT(old_left, 0);
  EXPECT_GT(new_left, 0);
}

}  // namespace
}  // namespace dietrecord
