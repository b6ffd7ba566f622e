#include "runtime/files/commit_record.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "runtime/files/memory_filesystem.h"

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

// A removal (no temporary) is sound only where the reader allows it: a file
// of the record's own directory that its predicate names.
TEST(CommitRecord, RemovalsOnlyOfAllowedFilesOfTheRecordsDirectory) {
  const RemovalAllowed day_files = [](std::string_view name) { return name == "12345678.9E5"; };
  const std::vector<CommitEntry> removal = {
      {"MORVADEX/.12345678.9G.tmp-7-1", "MORVADEX/12345678.9G"},
      {"", "MORVADEX/12345678.9E5"}};
  std::vector<CommitEntry> read;
  ASSERT_TRUE(DecodeCommitRecord(EncodeCommitRecord(removal), &read, "MORVADEX", day_files));
  EXPECT_EQ(read, removal);
  const std::vector<std::pair<std::vector<CommitEntry>, std::string>> unsound = {
      {removal, ""},  // no predicate given: no removal at all
      {{{"", "MORVADEX/12345678.9G"}}, "MORVADEX"},
      {{{"", "OTHER/12345678.9E5"}}, "MORVADEX"},
      {{{"", "MORVADEX/../12345678.9E5"}}, "MORVADEX"},
      {{{"", ""}}, "MORVADEX"},
  };
  for (const auto& [entries, dir] : unsound) {
    EXPECT_FALSE(DecodeCommitRecord(EncodeCommitRecord(entries), &read, dir,
                                    dir.empty() ? RemovalAllowed() : day_files))
        << entries.back().target;
  }
}

class RecoverCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_.AddFile("/suite/MORVADEX/12345678.9H", "old H");
    fs_.AddFile("/suite/MORVADEX/12345678.9L", "new L");  // renamed before the stop
    fs_.AddFile("/suite/MORVADEX/12345678.9G", "diet");
  }
  int Recover() { return RecoverCommit(fs_, "/suite", kRecord, &failure_); }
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

TEST_F(RecoverCommitTest, NoRecordOnlyRemovesLeftovers) {
  fs_.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
  ASSERT_EQ(Recover(), 0);
  EXPECT_EQ(*fs_.Contents("/suite/MORVADEX/12345678.9H"), "old H");
  EXPECT_EQ(fs_.Files().size(), 3u);
  fs_.AddDirectory("/suite/MORVADEX/.x.tmp-1-1");  // a directory is never removed
  EXPECT_EQ(Recover(), 0);
}

TEST_F(RecoverCommitTest, RemovalsFollowTheRenames) {
  fs_.AddFile("/suite/MORVADEX/.12345678.9H.tmp-7-1", "new H");
  fs_.AddFile("/suite/MORVADEX/12345678.9E5", "a day beyond the count");
  fs_.AddFile(kRecord, EncodeCommitRecord({
                           {"MORVADEX/.12345678.9H.tmp-7-1", "MORVADEX/12345678.9H"},
                           {"", "MORVADEX/12345678.9E5"},
                           {"", "MORVADEX/12345678.9E6"},  // removed before the stop
                       }));
  const RemovalAllowed day_files = [](std::string_view name) { return name.find('E') != name.npos; };
  ASSERT_EQ(RecoverCommit(fs_, "/suite", kRecord, &failure_, day_files), 0);
  EXPECT_EQ(fs_.Files(), (std::map<std::string, std::string>{
                             {"/suite/MORVADEX/12345678.9G", "diet"},
                             {"/suite/MORVADEX/12345678.9H", "new H"},
                             {"/suite/MORVADEX/12345678.9L", "new L"},
                         }));
}

}  // namespace
}  // namespace rt
