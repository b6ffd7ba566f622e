#include "runtime/files/commit_record.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "runtime/testing/memory_filesystem.h"

namespace rt {
namespace {

const std::vector<CommitEntry> kSet = {
    {"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"},
    {"MORVADEX/.12345678.9L.tmp-7-2", "MORVADEX/12345678.9L"},
    // Any byte of a name is kept: blanks, colons, a line end.
    {"MORVADEX/.1 2:3\n.9M.tmp-7-3", "MORVADEX/1 2:3\n.9M"},
};

TEST(CommitRecord, ARecordReadsBackAsWritten) {
  const std::string record = EncodeCommitRecord(kSet);
  EXPECT_EQ(record.substr(0, 17), "ZELMORA COMMIT 1\n");
  std::vector<CommitEntry> read;
  ASSERT_TRUE(DecodeCommitRecord(record, &read));
  EXPECT_EQ(read, kSet);
  ASSERT_TRUE(DecodeCommitRecord(EncodeCommitRecord({}), &read));
  EXPECT_TRUE(read.empty());
}

// A record cut short at any byte, changed in any byte, or followed by more
// is damaged; so is one that names anything but a temporary beside its own
// target, whatever its checksum says.
TEST(CommitRecord, DamagedRecordsAreNeverActedOn) {
  const std::string record = EncodeCommitRecord(kSet);
  std::vector<CommitEntry> read;
  for (size_t size = 0; size < record.size(); ++size) {
    EXPECT_FALSE(DecodeCommitRecord(record.substr(0, size), &read)) << size;
  }
  for (size_t at = 0; at < record.size(); ++at) {
    std::string changed = record;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_FALSE(DecodeCommitRecord(changed, &read)) << at;
  }
  EXPECT_FALSE(DecodeCommitRecord(record + "\n", &read));

  const std::vector<CommitEntry> unsound[] = {
      {{"../.H.tmp-1-1", "../H"}},
      {{"/etc/.passwd.tmp-1-1", "/etc/passwd"}},
      {{"A/.H.tmp-1-1", "B/H"}},
      {{"A/.H.tmp-1-1", "A/L"}},
      {{"A/H2", "A/H"}},
      {{"A/./.H.tmp-1-1", "A/./H"}},
      {{"A//.H.tmp-1-1", "A//H"}},
      {{"", ""}},
  };
  for (const auto& entries : unsound) {
    EXPECT_FALSE(DecodeCommitRecord(EncodeCommitRecord(entries), &read)) << entries[0].temp;
  }
  EXPECT_EQ(read, std::vector<CommitEntry>{});  // never touched by a damaged record
}

// A removal (no temporary) is a stray unless the reader allows it: a file
// of the record's own directory that is a target and that `removable` takes.
TEST(CommitRecord, RemovalsOnlyOfAllowedTargetsOfTheRecordsDirectory) {
  const CommitTargets targets = [](std::string_view name) {
    return name == "12345678.9G" || name == "12345678.9E5";
  };
  const CommitTargets day_files = [](std::string_view name) { return name == "12345678.9E5"; };
  const std::vector<CommitEntry> removal = {
      {"MORVADEX/.12345678.9G.tmp-7-1", "MORVADEX/12345678.9G"}, {"", "MORVADEX/12345678.9E5"}};
  std::vector<CommitEntry> read;
  ASSERT_TRUE(DecodeCommitRecord(EncodeCommitRecord(removal), &read));
  EXPECT_EQ(read, removal);
  std::string stray;
  EXPECT_TRUE(NamesOnlyTargets(read, "MORVADEX/.commit", targets, &stray, day_files));
  EXPECT_FALSE(NamesOnlyTargets(read, "MORVADEX/.commit", targets, &stray));  // none allowed
  EXPECT_EQ(stray, "MORVADEX/12345678.9E5");
  const std::vector<std::vector<CommitEntry>> strays = {
      {{"", "MORVADEX/12345678.9G"}},  // a target, but not one to remove
      {{"", "OTHER/12345678.9E5"}},
  };
  for (const auto& entries : strays) {
    ASSERT_TRUE(DecodeCommitRecord(EncodeCommitRecord(entries), &read));
    EXPECT_FALSE(NamesOnlyTargets(read, "MORVADEX/.commit", targets, &stray, day_files))
        << entries[0].target;
  }
  for (const char* path : {"MORVADEX/../12345678.9E5", ""}) {
    EXPECT_FALSE(DecodeCommitRecord(EncodeCommitRecord({{"", path}}), &read)) << path;
  }
}

// The files these records may name: those of one stem, as a program that
// writes four results would declare them.
bool kResults(std::string_view name) {
  return name.size() == 11 && name.starts_with("12345678.9") &&
         std::string_view("HLMN").find(name.back()) != std::string_view::npos;
}

class RecoverCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_.AddFile("/suite/MORVADEX/12345678.9H", "old H");
    fs_.AddFile("/suite/MORVADEX/12345678.9L", "new L");  // renamed before the stop
    fs_.AddFile("/suite/MORVADEX/12345678.9G", "diet");
  }
  int Recover() { return RecoverCommit(fs_, "/suite", kRecord, kResults, &failure_); }
  static constexpr char kRecord[] = "/suite/MORVADEX/.commit";
  MemoryFileSystem fs_;
  RecoveryFailure failure_;
};

TEST_F(RecoverCommitTest, ARecordIsRolledForwardAndLeftoversRemoved) {
  fs_.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
  fs_.AddFile("/suite/MORVADEX/.12345678.9M.tmp-7-3", "new M");  // a file that was new
  fs_.AddFile("/suite/MORVADEX/.12345678.9N.tmp-3-1", "of a run that never decided");
  fs_.AddFile("/suite/MORVADEX/..commit.tmp-3-2", "its record, half written");
  fs_.AddFile("/suite/MORVADEX/.hidden", "not ours");
  fs_.AddFile(kRecord, EncodeCommitRecord({
                           {"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"},
                           {"MORVADEX/.12345678.9L.tmp-7-2", "MORVADEX/12345678.9L"},
                           {"MORVADEX/.12345678.9M.tmp-7-3", "MORVADEX/12345678.9M"},
                       }));
  ASSERT_EQ(Recover(), 0);
  EXPECT_EQ(fs_.Files(), (std::map<std::string, std::string>{
                             {"/suite/MORVADEX/.hidden", "not ours"},
                             {"/suite/MORVADEX/12345678.9G", "diet"},
                             {"/suite/MORVADEX/12345678.9H", "new H"},
                             {"/suite/MORVADEX/12345678.9L", "new L"},
                             {"/suite/MORVADEX/12345678.9M", "new M"},
                         }));
  ASSERT_EQ(Recover(), 0);  // nothing left to do
}

TEST_F(RecoverCommitTest, ADamagedRecordChangesNothing) {
  fs_.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
  std::string record = EncodeCommitRecord({{"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"}});
  record.pop_back();
  fs_.AddFile(kRecord, record);
  const auto before = fs_.Files();
  EXPECT_EQ(Recover(), EBADMSG);
  EXPECT_EQ(failure_.host, kRecord);
  EXPECT_EQ(fs_.Files(), before);
}

// A whole record naming a file the program does not replace, or one
// outside the record's own directory, is refused as damaged: the first
// such target is told, and nothing is renamed, not even the files before it.
TEST_F(RecoverCommitTest, ARecordNamingFilesBeyondItsTargetsChangesNothing) {
  const char* const strays[] = {"MORVADEX/12345678.9G", "other/12345678.9H",
                                "MORVADEX/sub/12345678.9H", "12345678.9H"};
  for (const std::string stray : strays) {
    SCOPED_TRACE(stray);
    MemoryFileSystem fs;
    fs.AddFile("/suite/MORVADEX/12345678.9H", "old H");
    fs.AddFile("/suite/" + stray, "old");
    const std::string dir = stray.substr(0, stray.rfind('/') + 1);
    const std::string temp = dir + "." + stray.substr(dir.size()) + ".tmp-7-2";
    fs.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
    fs.AddFile("/suite/" + temp, "new");
    fs.AddFile(kRecord, EncodeCommitRecord({{"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"},
                                            {temp, stray}}));
    const auto before = fs.Files();
    RecoveryFailure failure;
    EXPECT_EQ(RecoverCommit(fs, "/suite", kRecord, kResults, &failure), EBADMSG);
    EXPECT_EQ(failure.host, kRecord);
    EXPECT_EQ(failure.stray, stray);
    EXPECT_EQ(fs.Files(), before);
  }
}

TEST_F(RecoverCommitTest, RemovalsFollowTheRenames) {
  fs_.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
  fs_.AddFile("/suite/MORVADEX/12345678.9E5", "a day beyond the count");
  fs_.AddFile(kRecord, EncodeCommitRecord({
                           {"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"},
                           {"", "MORVADEX/12345678.9E5"},
                           {"", "MORVADEX/12345678.9E6"},  // removed before the stop
                       }));
  const CommitTargets day_files = [](std::string_view name) { return name.find('E') != name.npos; };
  const CommitTargets targets = [&day_files](std::string_view name) {
    return kResults(name) || day_files(name);
  };
  ASSERT_EQ(RecoverCommit(fs_, "/suite", kRecord, targets, &failure_, day_files), 0);
  EXPECT_EQ(fs_.Files(), (std::map<std::string, std::string>{
                             {"/suite/MORVADEX/12345678.9G", "diet"},
                             {"/suite/MORVADEX/12345678.9H", "new H"},
                             {"/suite/MORVADEX/12345678.9L", "new L"},
                         }));
}

TEST_F(RecoverCommitTest, NoRecordOnlyRemovesLeftovers) {
  fs_.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
  ASSERT_EQ(Recover(), 0);
  EXPECT_EQ(*fs_.Contents("/suite/MORVADEX/12345678.9H"), "old H");
  EXPECT_EQ(fs_.Files().size(), 3u);
  fs_.AddDirectory("/suite/MORVADEX/.x.tmp-1-1");  // a directory is never removed
  EXPECT_EQ(Recover(), 0);
}

}  // namespace
}  // namespace rt
