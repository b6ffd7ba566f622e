#include "disksave/disksave.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <algorithm>

#include "diskdialogue/dialogue_harness.h"
#include "runtime/display/screen.h"
#include "runtime/testing/command_test_runtime.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/screen_text.h"

namespace disksave {
namespace {

using diskdialogue::testing::ExpectFramesInOrder;
using diskdialogue::testing::Harness;
using diskdialogue::testing::Rows;
using diskdialogue::testing::Script;
using diskdialogue::testing::HostileAnswers;
using diskdialogue::testing::NoFileNames;
using Words = std::vector<std::vector<std::string>>;

const char kOneOrTwo[] = "You entered a number other than one or two.";
const char kOneOrTwoAnother[] = "You must enter either a 1 or a 2.";


int RunDiskSave(Harness& h) {
  return h.Run([](rt::CommandRuntime& runtime) { DiskSave(runtime).Run(); });
}

const std::string kBackupMenu =
    Rows({"1.  This is a new backup disk which needs formatting.",
          "2.  I am adding data to a backup disk I have used before.", "",
          "Which of the above do you want to do?"});
const std::string kTransferMenu =
    Rows({"1.  I want to transfer all of the data.",
          "    I have enough room on my receiving drive for it all.", "",
          "2.  I want to select and transfer one file at a time.", "",
          "     Type a 1 or a 2 to make your selection."});
const std::string kThankYou = Rows({"", "", "", "", "         Thank you!"});
const std::string kEraseMenu = Rows({"1.  Erase the original data, once it is transferred.",
                                     "2.  Do not erase the original data.", "",
                                     "Which of the above choices do you want?"});
const std::string kAnotherMenu =
    Rows({"", "", "", "", "    1.  I want to transfer another file.", "    2.  I am finished.",
          "    Which of the above to you want to do?"});

// One file at a time onto a new disk, erasing: two files, then finished.
const std::vector<std::string> kOneByOne = {"1", "A", "C", "y", "2", "1", "12345678.9",
                                            "y", "1", "23456789.1", "Y", "2"};
const Words kOneByOneWords = {{"format", "A:"},
                              {"dir", "morvadex\\compact\\*.*"},
                              {"copy", "C:morvadex\\compact\\12345678.9", "A:"},
                              {"erase", "C:morvadex\\compact\\12345678.9"},
                              {"dir", "morvadex\\compact\\*.*"},
                              {"copy", "C:morvadex\\compact\\23456789.1", "A:"},
                              {"erase", "C:morvadex\\compact\\23456789.1"}};

TEST(DiskSaveTest, EveryScreenOfOneFileAtATime) {
  Harness h(Script(kOneByOne));
  EXPECT_EQ(RunDiskSave(h), 0);
  EXPECT_EQ(h.commands.words, kOneByOneWords);
  // Each erase takes the original only while its copy on A: still holds.
  EXPECT_EQ(h.commands.copies_on, (std::vector<std::string>{"", "", "", "A:", "", "", "A:"}));
  EXPECT_EQ(h.pacer.steps(), std::vector<double>{500});
  const std::string listing =
      Rows({"<dir morvadex\\compact\\*.*>", "", "", "     Please type the file number of your choice.",
            "     Place a period in the blank space.  For example, your file might",
            "     look like this:  12345678.9 with the period substituted for the blank.", "",
            "     What is the file you want to transfer? 12345678.9", "You typed 12345678.9.",
            "Press Y if this is the file you want to transfer.",
            "<copy C:morvadex\\compact\\12345678.9 A:>",
            "<erase C:morvadex\\compact\\12345678.9>"});
  ExpectFramesInOrder(
      h.Frames(),
      {kBackupMenu,
       Rows({"Press the letter designating your receiving drive, then press ENTER.",
             "What letter designates the drive to which you will transfer the data? A"}),
       Rows({"", "", "", "", "", "", "", "", "",
             "    Thank you!  Now please press the letter for the drive on which the original",
             "    data is located, then press ENTER.", "",
             "    On what drive is your data presently located? C"}),
       Rows({"Are you sure you want to format your disk?  If you are sure, press Y.",
             "<format A:>"}),
       kTransferMenu, kThankYou, kEraseMenu, listing, kAnotherMenu});
  // Key 2 in the last menu ends at once, with no closing message.
  EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), kAnotherMenu);
}

TEST(DiskSaveTest, AllFilesAtOnceEndsAfterTheCopyAndTheErase) {
  Harness h(Script({"2", "A", "C", "1", "1"}));
  EXPECT_EQ(RunDiskSave(h), 0);
  EXPECT_EQ(h.commands.words,
            (Words{{"copy", "C:morvadex\\compact\\*.*", "A:*.*"},
                   {"erase", "C:morvadex\\compact\\*.*"}}));
  EXPECT_EQ(h.commands.copies_on, (std::vector<std::string>{"", "A:"}));
  // The copy's output follows the erase menu; the warning screen comes next
  // and the erase's output stays below it.
  ExpectFramesInOrder(h.Frames(), {kEraseMenu + Rows({"<copy C:morvadex\\compact\\*.* A:*.*>"})});
  EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()),
            Rows({"If you still want to erase all files, press Y and ENTER.",
                  "If you abort at this time, you will be left in the wrong subdirectory and",
                  "you will be forced to begin the program from the beginning.",
                  "<erase C:morvadex\\compact\\*.*>"}));
}

// On a terminal the last screen of every way through the dialogue says
// what the backup holds, below what stands there, and the time given to read
// a command's output comes only there; the screen log keeps none of it.
TEST(DiskSaveTest, OnATerminalTheLastScreenSaysWhatTheBackupHolds) {
  const std::vector<std::string> holds(std::begin(kBackupHolds), std::end(kBackupHolds));
  for (const bool watched : {false, true}) {
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{"2", "A", "C", "1", "2"}, kOneByOne}) {
      SCOPED_TRACE(std::string(watched ? "on a terminal, " : "logged, ") + keys[0]);
      Harness h(Script(keys));
      h.pacer.watched = watched;
      EXPECT_EQ(RunDiskSave(h), 0);
      std::vector<std::string> rows;
      std::istringstream screen(rt::testing::ScreenText(h.tr.screen()));
      for (std::string row; std::getline(screen, row);) rows.push_back(row);
      const bool said = rows.size() > holds.size() &&
                        std::equal(holds.begin(), holds.end(), rows.end() - holds.size()) &&
                        rows[rows.size() - holds.size() - 1].empty();
      EXPECT_EQ(said, watched) << rt::testing::ScreenText(h.tr.screen());
      // A moment for a command's output before a screen replaces it (one at a
      // time: the format's, each copy's and erase's); all files at once end
      // with the copy's output on the last screen.
      const bool read_waits = std::any_of(h.pacer.steps().begin(), h.pacer.steps().end(),
                                          [](double steps) { return steps != 2000 && steps != 500; });
      EXPECT_EQ(read_waits, watched && keys == kOneByOne);
    }
  }
}

TEST(DiskSaveTest, ChoicesDecideWhichCommandsRun) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    Words words;
  };
  const Case cases[] = {
      {"used disk, all, keep", {"2", "A", "C", "1", "2"}, {{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}},
      {"new disk, format refused with n",
       {"1", "A", "C", "n", "1", "2"},
       {{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}},
      {"new disk, format refused with N",
       {"1", "A", "C", "N", "1", "2"},
       {{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}},
      {"new disk, format refused with Enter",
       {"1", "A", "C", "", "1", "2"},
       {{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}},
      {"new disk, format with Y",
       {"1", "B", "D", "Y", "1", "2"},
       {{"format", "B:"}, {"copy", "D:morvadex\\compact\\*.*", "B:*.*"}}},
      {"one at a time, keep, file confirmation refused once",
       {"2", "A", "C", "2", "2", "x", "n", "12345678.9", "y", "2"},
       {{"dir", "morvadex\\compact\\*.*"},
        {"dir", "morvadex\\compact\\*.*"},
        {"copy", "C:morvadex\\compact\\12345678.9", "A:"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(Script(c.keys));
    EXPECT_EQ(RunDiskSave(h), 0);
    EXPECT_EQ(h.commands.words, c.words);
  }
}

TEST(DiskSaveTest, EveryMenuRefusesEveryOtherKey) {
  struct Menu {
    const char* name;
    std::size_t at;                // where the refused key goes into kOneByOne
    std::vector<double> pauses;    // all pauses of the run
    const char* message;           // shown during the error pause, or null
  };
  const Menu menus[] = {
      {"BackupKindMenu", 0, {2000, 500}, kOneOrTwo},
      {"TransferModeMenu", 4, {500}, nullptr},
      // The "Thank you!" and its pause come again before the menu.
      {"EraseChoiceMenu", 5, {500, 2000, 500}, kOneOrTwo},
      {"AnotherFileMenu", 8, {500, 2000}, kOneOrTwoAnother},
  };
  for (const Menu& menu : menus) {
    for (const char* key : {"0", "3", "9", "a", "Q", " ", ""}) {
      SCOPED_TRACE(std::string(menu.name) + ", key '" + key + "'");
      std::vector<std::string> keys = kOneByOne;
      keys.insert(keys.begin() + static_cast<long>(menu.at), key);
      Harness h(Script(keys));
      EXPECT_EQ(RunDiskSave(h), 0);
      // Every earlier answer stays as it was.
      EXPECT_EQ(h.commands.words, kOneByOneWords);
      EXPECT_EQ(h.pacer.steps(), menu.pauses);
      if (menu.message != nullptr) {
        EXPECT_NE(std::find(h.pacer.screens.begin(), h.pacer.screens.end(), Rows({menu.message})),
                  h.pacer.screens.end());
      }
    }
  }
}

// A copy that failed, or an erase that found a copy gone, is told below the
// command's output; the run then ends saying not every file was transferred,
// with status 1.
TEST(DiskSaveTest, AFailedCommandIsToldAndEndsWithStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<rt::Outcome> outcomes;
    Words words;
    std::size_t failed;   // which of the words is the failed command
    const char* message;  // below the command's output, during a pause of 2000; or null
    bool transferred;     // every copy was done
  };
  using rt::Outcome;
  const char kAll[] = "The original data was not erased, because not every file could be copied.";
  const char kOne[] = "The file was not erased, because it could not be copied.";
  const Case cases[] = {
      {"all files", {"2", "A", "C", "1", "1"}, {Outcome::kFailed},
       {{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}}, 0, kAll, false},
      {"all files, a copy gone before its erase", {"2", "A", "C", "1", "1"},
       {Outcome::kDone, Outcome::kFailed},
       {{"copy", "C:morvadex\\compact\\*.*", "A:*.*"}, {"erase", "C:morvadex\\compact\\*.*"}}, 1,
       kAll, true},
      {"one file, then one that copies",
       {"2", "A", "C", "2", "1", "gone.1", "y", "1", "12345678.9", "y", "2"},
       {Outcome::kDone, Outcome::kFailed, Outcome::kDone, Outcome::kDone},
       {{"dir", "morvadex\\compact\\*.*"},
        {"copy", "C:morvadex\\compact\\gone.1", "A:"},
        {"dir", "morvadex\\compact\\*.*"},
        {"copy", "C:morvadex\\compact\\12345678.9", "A:"},
        {"erase", "C:morvadex\\compact\\12345678.9"}},
       1, kOne, false},
      {"one file, its copy gone before its erase",
       {"2", "A", "C", "2", "1", "12345678.9", "y", "2"},
       {Outcome::kDone, Outcome::kDone, Outcome::kFailed},
       {{"dir", "morvadex\\compact\\*.*"},
        {"copy", "C:morvadex\\compact\\12345678.9", "A:"},
        {"erase", "C:morvadex\\compact\\12345678.9"}},
       2, kOne, true},
      {"one file, keeping the originals", {"2", "A", "C", "2", "2", "gone.1", "y", "2"},
       {Outcome::kDone, Outcome::kFailed},
       {{"dir", "morvadex\\compact\\*.*"}, {"copy", "C:morvadex\\compact\\gone.1", "A:"}}, 1,
       nullptr, false},
      {"the listing failed, the copy was done", {"2", "A", "C", "2", "2", "12345678.9", "y", "2"},
       {Outcome::kFailed, Outcome::kDone},
       {{"dir", "morvadex\\compact\\*.*"}, {"copy", "C:morvadex\\compact\\12345678.9", "A:"}}, 0,
       nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(Script(c.keys));
    h.commands.outcomes = c.outcomes;
    EXPECT_EQ(RunDiskSave(h), 1);
    EXPECT_EQ(h.commands.words, c.words);
    const bool says_so = rt::testing::ScreenText(h.tr.screen()).ends_with(
        "\nNot every file could be transferred; the messages above say which.\n");
    EXPECT_EQ(says_so, !c.transferred) << rt::testing::ScreenText(h.tr.screen());
    if (c.message == nullptr) {
      EXPECT_EQ(h.pacer.steps(), std::vector<double>{500});
      continue;
    }
    EXPECT_EQ(h.pacer.steps(), (std::vector<double>{500, 2000}));
    // The message stands right below the failed command's output.
    const std::string& paused = h.pacer.screens.at(1);
    const std::string line = "<" + rt::testing::CommandText(rt::Command{c.words[c.failed]}) + ">";
    EXPECT_NE(paused.find(line + "\n" + c.message + "\n"), std::string::npos) << paused;
  }
}

TEST(DiskSaveTest, AnswersStayInsideTheirOneArgument) {
  for (const std::string& answer : HostileAnswers()) {
    SCOPED_TRACE("answer of " + std::to_string(answer.size()) + " bytes: " + answer.substr(0, 20));
    {
      // As both drives, all files at once on a new disk, erasing.
      Harness h(Script({"1", answer, answer, "y", "1", "1"}));
      EXPECT_EQ(RunDiskSave(h), 0);
      EXPECT_EQ(h.commands.words, (Words{{"format", answer + ":"},
                                         {"copy", answer + ":morvadex\\compact\\*.*", answer + ":*.*"},
                                         {"erase", answer + ":morvadex\\compact\\*.*"}}));
    }
    if (answer.find('\\') == std::string::npos && !answer.empty()) {
      // As the file name (a path or no name is refused, below); the listing
      // names no drive whatever the drives are.
      Harness h(Script({"2", "A", "C", "2", "1", answer, "y", "2"}));
      EXPECT_EQ(RunDiskSave(h), 0);
      EXPECT_EQ(h.commands.words,
                (Words{{"dir", "morvadex\\compact\\*.*"},
                       {"copy", "C:morvadex\\compact\\" + answer, "A:"},
                       {"erase", "C:morvadex\\compact\\" + answer}}));
    }
  }
}

TEST(DiskSaveTest, AFileNameThatIsNoFileIsRefused) {
  for (const std::string& name : NoFileNames()) {
    SCOPED_TRACE("'" + name + "'");
    Harness h(Script({"2", "A", "C", "2", "1", name, "y", "2"}));
    EXPECT_EQ(RunDiskSave(h), 1);
    // Neither copied nor erased.
    EXPECT_EQ(h.commands.words, (Words{{"dir", "morvadex\\compact\\*.*"}}));
    EXPECT_EQ(h.pacer.steps(), (std::vector<double>{500, 2000}));
    const std::string& paused = h.pacer.screens.at(1);
    EXPECT_NE(paused.find("Press Y if this is the file you want to transfer.\n" +
                          std::string(diskdialogue::kNotOneFile) + "\n"),
              std::string::npos)
        << paused;
    EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()),
              kAnotherMenu + "Not every file could be transferred; the messages above say which.\n");
  }
}

TEST(DiskSaveTest, TheEndOfTheScriptEndsTheRunThroughTheFailurePath) {
  for (std::size_t lines = 0; lines < kOneByOne.size(); ++lines) {
    SCOPED_TRACE("script cut after " + std::to_string(lines) + " lines");
    Harness h(Script({kOneByOne.begin(), kOneByOne.begin() + static_cast<long>(lines)}));
    EXPECT_EQ(RunDiskSave(h), 1);
    EXPECT_FALSE(h.tr.err().empty());
    ASSERT_LE(h.commands.words.size(), kOneByOneWords.size());
    EXPECT_TRUE(std::equal(h.commands.words.begin(), h.commands.words.end(), kOneByOneWords.begin()));
  }
}

}  // namespace
}  // namespace disksave

namespace disksave {
namespace {

// With the real command interpreter on a file system that fills up while the
// backup is written (each of its changes in turn): the copy fails, so the
// originals all stay.
TEST(DiskSaveOnAFullDiskTest, AllFilesStayWhenTheBackupDiskFillsUp) {
  for (long fail_at = 1; fail_at <= 10; ++fail_at) {  // each file's copy is 5 changes
    SCOPED_TRACE("disk full at change " + std::to_string(fail_at));
    rt::RealFileSystem real;
    rt::FaultyFileSystem faulty(real, fail_at, ENOSPC);
    rt::testing::CommandTestRuntime tr(Script({"2", "A", "C", "1", "1"}), faulty);
    const std::vector<std::string> data = {"MORVADEX/compact/12345678.9",
                                           "MORVADEX/compact/23456789.1"};
    for (const std::string& file : data) tr.WriteFile(file, "data of " + file + "\r\n");
    tr.WriteFile("drives.cfg", "A: backup\n");
    tr.MakeDir("backup");
    EXPECT_EQ(tr.Run([](rt::CommandRuntime& runtime) { DiskSave(runtime).Run(); }), 1);
    ASSERT_TRUE(faulty.failed());
    for (const std::string& file : data) EXPECT_TRUE(tr.Exists(file)) << file;
    EXPECT_NE(rt::testing::ScreenText(tr.screen()).find(
                  "The original data was not erased, because not every file could be copied."),
              std::string::npos)
        << rt::testing::ScreenText(tr.screen());
    // Nothing but whole copies on the backup disk.
    for (const std::string& file : tr.ListAll()) {
      if (file.rfind("backup/", 0) != 0) continue;
      EXPECT_TRUE(file == "backup/12345678.9") << file;
      EXPECT_EQ(tr.ReadFile(file), "data of MORVADEX/compact/12345678.9\r\n");
    }
  }
}

// Changes the disk behind the programs' back once the rename-th rename
// (a copy put into place) is done: another program at work while the
// dialogue waits.
class MeddlingFileSystem : public rt::ForwardingFileSystem {
 public:
  MeddlingFileSystem(rt::FileSystem& inner, int rename, std::function<void()> meddle)
      : rt::ForwardingFileSystem(inner), rename_(rename), meddle_(std::move(meddle)) {}
  int Rename(const std::string& from, const std::string& to) override {
    const int error = inner().Rename(from, to);
    if (++renames_ == rename_) meddle_();
    return error;
  }

 private:
  int rename_;
  int renames_ = 0;
  std::function<void()> meddle_;
};

// A copy removed or changed between the copy and the erase keeps its
// original; the others go.
TEST(DiskSaveBetweenCopyAndEraseTest, AnOriginalWhoseCopyNoLongerHoldsStays) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int rename;  // after which rename the copy is meddled with
    const char* message;
  };
  const Case cases[] = {
      {"all files", {"2", "A", "C", "1", "1", "Y"}, 2,
       "The original data was not erased, because not every file could be copied."},
      {"one file", {"2", "A", "C", "2", "1", "23456789.1", "y", "2"}, 1,
       "The file was not erased, because it could not be copied."},
  };
  for (const bool remove : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (remove ? ", copy removed" : ", copy changed"));
      rt::RealFileSystem real;
      std::string dir;
      MeddlingFileSystem meddling(real, c.rename, [&] {
        const std::string copy = dir + "/backup/23456789.1";
        if (remove) {
          std::remove(copy.c_str());
        } else {
          std::ofstream(copy, std::ios::trunc) << "data of MORVADEX/compact/23456789.!\r\n";
        }
      });
      rt::testing::CommandTestRuntime tr(Script(c.keys), meddling);
      dir = tr.dir();
      for (const char* file : {"MORVADEX/compact/12345678.9", "MORVADEX/compact/23456789.1"}) {
        tr.WriteFile(file, std::string("data of ") + file + "\r\n");
      }
      tr.WriteFile("drives.cfg", "A: backup\n");
      tr.MakeDir("backup");
      EXPECT_EQ(tr.Run([](rt::CommandRuntime& runtime) { DiskSave(runtime).Run(); }), 1);
      EXPECT_TRUE(tr.Exists("MORVADEX/compact/23456789.1"));
      // With all files, the other original, whose copy holds, goes.
      EXPECT_EQ(tr.Exists("MORVADEX/compact/12345678.9"), c.keys[3] != "1");
      EXPECT_NE(tr.log().find("Not erased, its copy on A: is gone or differs - 23456789.1"),
                std::string::npos)
          << tr.log();
      EXPECT_NE(tr.log().find(c.message), std::string::npos) << tr.log();
    }
  }
}

}  // namespace
}  // namespace disksave
