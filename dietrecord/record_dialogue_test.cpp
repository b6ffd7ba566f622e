#include "dietrecord/record_dialogue.h"
#include "dietrecord/diet_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/display/keyboard.h"
#include "runtime/files/files.h"
#include "runtime/testing/test_runtime.h"
#include "suite/test_fixtures.h"

namespace dietrecord {
namespace {

namespace fs = std::filesystem;

using suite::testing::Entry;

const std::string kStem = "MORVADEX/12345678.9";

// Keys one a line; a run of the dialogue on them in a suite with the sample
// food database and, when asked, the sample suite's record.
class DialogueTest : public ::testing::Test {
 protected:
  void Suite(const std::string& keys, bool with_sample_record) {
    t_ = std::make_unique<rt::testing::TestRuntime>(keys);
    fs::copy(SAMPLE_SUITE "/aNEW#", t_->dir() + "/aNEW#", fs::copy_options::recursive);
    t_->WriteFile("tempstor/ssn", "123456789\r\n");
    t_->WriteFile("xcolor", "N\r\n");
    t_->MakeDir("MORVADEX");
    if (with_sample_record) {
      for (const char* file : {"G", "F1", "F2", "F3", "F4", "E1", "E2", "E3", "E4"}) {
        fs::copy_file(SAMPLE_SUITE "/" + kStem + file, t_->dir() + "/" + kStem + file);
      }
    }
  }
  int Run(const std::string& user = "") {
    return t_->Run([&user](rt::Runtime& runtime) { RecordDialogue(runtime, user).Run(); });
  }
  std::vector<std::string> Frames() const {
    std::vector<std::string> frames;
    const std::string log = t_->log();
    size_t start = 0;
    for (size_t end; (end = log.find("\f\n", start)) != std::string::npos; start = end + 2) {
      frames.push_back(log.substr(start, end - start));
    }
    return frames;
  }
  // Whether some frame holds the text.
  bool Shown(const std::string& text) const {
    const std::vector<std::string> frames = Frames();
    return std::any_of(frames.begin(), frames.end(),
                       [&text](const std::string& frame) { return frame.find(text) != std::string::npos; });
  }
  std::string File(const std::string& letter) const { return t_->ReadFile(kStem + letter); }

  std::unique_ptr<rt::testing::TestRuntime> t_;
};

std::string Keys(const std::vector<std::string>& keys) {
  std::string joined;
  for (const std::string& key : keys) joined += key + "\n";
  return joined;
}

// The keys of the manual page's worked example, in a new suite: breakfast of
// day 1 gets a cup and a half of whole milk and a slice of bread, each shown
// as the analysis will count it, and the record is saved.
TEST_F(DialogueTest, TheManualsWorkedExample) {
  Suite(Keys({"1", "milk whole", "1", "1.5", "3", "", "Y", "1", "bread wheat", "1", "1", "7",
              "Toast", "Y", "5", "6"}),
        false);
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("User 123456789 has no diet record yet; day 1 is ready."));
  EXPECT_TRUE(Shown(" 1  Milk whole 3.25% fat w/ add vit D    1 cup           244 g  by volume"));
  EXPECT_TRUE(Shown("1.5 a cup: 1.5 servings of 1 cup (244 g), 366 g, 223.2 kcal\n"));
  EXPECT_TRUE(Shown("1 a single item as sold: 1 serving of 1 slice (29 g), 29 g, 78.3 kcal\n"));
  EXPECT_TRUE(Shown("The diet record is saved: 1 day, 2 entries."));
  EXPECT_EQ(Frames().back(), "The diet record has been saved.\n");
  EXPECT_EQ(File("G"), "1\r\n");
  EXPECT_EQ(File("F1"), "2,0,0,0,0,0\r\n");
  EXPECT_EQ(File("E1"), Entry("Milk whole 3.25% fat w/ add vit D", "57", "1.5", "a cup") + "\r\n" +
                            Entry("Toast", "412", "1", "a single item as sold") + "\r\n");
  EXPECT_EQ(t_->ListAll().size(), 650u + 5);  // the 650 foods, ssn, xcolor, G, F1, E1
}

// A refused answer is told in one sentence and asked for again, at every
// question; a new day and another meal are chosen by number and by name.
TEST_F(DialogueTest, RefusedAnswersAreAskedAgain) {
  Suite(Keys({"9",                        // no such choice
              "3", "12", "2",             // day 12, then day 2 (a new day)
              "4", "brunch", "Lunch",     // no meal brunch, then LUNCH
              "1", "zzz", "milk whole", "9", "1",  // no food zzz, no 9th food, then 1
              "abc", "1",                 // no amount abc
              "9", "8", "lots", "150",    // no measure 9; grams: lots, then 150
              "Milk, whole", "Milk",      // a comma, then a plain description
              "Y", "5", "6"}),
        false);
  EXPECT_EQ(Run(), 0) << t_->err();
  for (const char* told : {"Press a number from 1 to 7.",
                           "There is no day 12: type a number from 1 to 2.",
                           "Day 2 is new; a day with nothing eaten counts in the averages too.",
                           "There is no meal named \"brunch\".",
                           "No food's name holds every one of the words \"zzz\".",
                           "There is no food 9 in the list: type a number from 1 to 2.",
                           "The amount \"abc\" is not a number of at least 0.",
                           "Press a number from 1 to 8.",
                           "The grams: \"lots\" is not a number of at least 0.",
                           "The description \"Milk, whole\" holds a comma, which would end the "
                           "entry there.",
                           "1 x 150 g: 0.661 servings of 1 cup (244 g), 161.4 g, 98.4 kcal"}) {
    EXPECT_TRUE(Shown(told)) << told;
  }
  EXPECT_EQ(File("G"), "2\r\n");
  EXPECT_EQ(File("F1"), "0,0,0,0,0,0\r\n");
  EXPECT_EQ(File("F2"), "0,1,0,0,0,0\r\n");
  EXPECT_EQ(File("E1"), "");
  EXPECT_EQ(File("E2"), Entry("Milk", "57", "1", "150") + "\r\n");
}

// On the sample suite's record: an entry deleted, the last day removed,
// leaving asked to confirm while the changes are not saved, and a save that
// writes the three days alone.
TEST_F(DialogueTest, DeletingRemovingAndLeavingOnlyWhenTheChangesAreSavedOrGivenUp) {
  Suite(Keys({"2", "7", "1", "n",          // no entry 7 at BFST? there are 5: asked again
              "2", "1", "Y",                // entry 1 deleted
              "7", "Y",                     // day 4 removed
              "6", "n",                     // leave? no
              "5", "6"}),
        true);
  const std::string old_e1 = File("E1");
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("Delete entry 1, Oat cereal cooked with water?\n"
                    "Press Y to delete it, any other key to keep it."));
  EXPECT_TRUE(Shown("The entry is kept."));
  EXPECT_TRUE(Shown("Entry 1 is deleted."));
  EXPECT_TRUE(Shown("Press Y to remove day 4 and its 16 entries, any other key to keep it."));
  EXPECT_TRUE(Shown("The record has changes that are not saved.\n"
                    "Press Y to leave without saving them, any other key to go back."));
  EXPECT_EQ(File("G"), "3\r\n");
  EXPECT_EQ(File("F1"), "4,5,5,1,2,2\r\n");
  EXPECT_EQ(File("E1"), old_e1.substr(old_e1.find("\r\n") + 2));
  EXPECT_FALSE(t_->Exists(kStem + "F4"));
  EXPECT_FALSE(t_->Exists(kStem + "E4"));
}

TEST_F(DialogueTest, LeavingWithoutSavingLeavesTheRecord) {
  Suite(Keys({"2", "1", "Y", "6", "Y"}), true);
  const std::string old_e1 = File("E1");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(File("E1"), old_e1);
  EXPECT_EQ(Frames().back(), "The diet record was left as it was.\n");
}

TEST_F(DialogueTest, AFullMealAndAnImpossibleUserAreTold) {
  Suite(Keys({"1", "6"}), false);
  std::string entries;
  for (int i = 0; i < 15; ++i) entries += Entry("Milk", "57", "1", "a cup") + "\r\n";
  t_->WriteFile(kStem + "G", "1\r\n");
  t_->WriteFile(kStem + "F1", "15,0,0,0,0,0\r\n");
  t_->WriteFile(kStem + "E1", entries);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Shown("BFST of day 1 holds 15 entries, as many as a meal holds."));

  Suite("", false);
  t_->WriteFile("tempstor/ssn", "0\r\n");
  EXPECT_EQ(Run(), 2);
  EXPECT_TRUE(Shown("The social security number retrieved is not possible.  The program is "
                    "aborted."));
  EXPECT_EQ(t_->err(), "test: cannot use tempstor\\ssn: the user number is not from 1 to 999999999\n");
  // A user of --user is recorded for instead.
  Suite(Keys({"6"}), false);
  EXPECT_EQ(Run("42"), 0);
  EXPECT_TRUE(Shown("Diet record of user 42: day 1 of 1, BFST"));
}

// Keys from a script, with something done to the suite before one of them:
// another program at work while the dialogue waits for a key.
class MeddlingKeyboard : public rt::Keyboard {
 public:
  MeddlingKeyboard(const std::string& keys, int before, std::function<void()> meddle)
      : in_(keys), keys_(in_), before_(before), meddle_(std::move(meddle)) {}
  std::string ReadKey(rt::Screen& screen) override {
    Count();
    return keys_.ReadKey(screen);
  }
  std::string ReadLine(rt::Screen& screen) override {
    Count();
    return keys_.ReadLine(screen);
  }

 private:
  void Count() {
    if (++read_ == before_) meddle_();
  }
  std::istringstream in_;
  rt::ScriptedKeyboard keys_;
  int before_;
  std::function<void()> meddle_;
  int read_ = 0;
};

// A record replaced by another program after the dialogue read it is not
// overwritten unasked.
TEST_F(DialogueTest, ARecordChangedMeanwhileIsReplacedOnlyWhenConfirmed) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "replaced" : "kept");
    Suite("", true);
    const std::string other = Entry("Another program's", "57", "1", "a cup") + "\r\n";
    MeddlingKeyboard keys(Keys({"2", "1", "Y", "5", confirm ? "Y" : "n", "6", "Y"}), 4, [&] {
      t_->WriteFile(kStem + "G", "1\r\n");
      t_->WriteFile(kStem + "F1", "1,0,0,0,0,0\r\n");
      t_->WriteFile(kStem + "E1", other);
    });
    rt::Runtime& base = t_->runtime();
    rt::Runtime runtime{base.screen, keys, base.fs, base.files, base.pacer, base.root};
    EXPECT_EQ(rt::RunProgram(runtime, std::cerr, "test",
                             [](rt::Runtime& r) { RecordDialogue(r, "").Run(); }),
              0);
    EXPECT_TRUE(Shown("The diet record was changed by another program after it was read here."));
    if (confirm) {
      EXPECT_EQ(File("G"), "4\r\n");
      EXPECT_EQ(File("F1"), "4,5,5,1,2,2\r\n");
    } else {
      EXPECT_TRUE(Shown("Nothing was saved; the record on file is the other program's."));
      EXPECT_EQ(File("E1"), other);
    }
  }
}

}  // namespace
}  // namespace dietrecord
