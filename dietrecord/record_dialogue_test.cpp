#include "dietrecord/record_dialogue.h"
#include "dietrecord/diet_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dietrecord/diet_csv.h"
#include "dietrecord/entry_rules.h"
#include "dietrecord/record_listing.h"
#include "runtime/display/keyboard.h"
#include "runtime/files/files.h"
#include "runtime/text/cp437.h"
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
  Suite(Keys({"X",                        // no such choice
              "3", "12", "2",             // day 12, then day 2 (a new day)
              "4", "brunch", "Lunch",     // no meal brunch, then LUNCH
              "1", "zzz", "milk whole", "9", "1",  // no food zzz, no 9th food, then 1
              "abc", "150",               // no amount abc, then 150
              "0", "8",                   // no measure 0, then grams
              std::string(61, 'M'), "Milk",  // too long, then a plain description
              "Y", "5", "6"}),
        false);
  EXPECT_EQ(Run(), 0) << t_->err();
  for (const char* told : {"Press a number from 0 to 9, or L.",
                           "There is no day 12: type a number from 1 to 2.",
                           "Day 2 is new; a day with nothing eaten counts in the averages too.",
                           "There is no meal named \"brunch\".",
                           "No food's name holds every one of the words \"zzz\".",
                           "There is no food 9 in the list: type a number from 1 to 2.",
                           "The amount \"abc\" is not a number of at least 0.",
                           "Press a number from 1 to 9.",
                           "(61 characters) is\nlonger than 60 characters.",
                           "150 g: 0.615 servings of 1 cup (244 g), 150 g, 91.5 kcal"}) {
    EXPECT_TRUE(Shown(told)) << told;
  }
  EXPECT_EQ(File("G"), "2\r\n");
  EXPECT_EQ(File("F1"), "0,0,0,0,0,0\r\n");
  EXPECT_EQ(File("F2"), "0,1,0,0,0,0\r\n");
  EXPECT_EQ(File("E1"), "");
  // 150 g as servings of 244 g, and the weight as it was given.
  EXPECT_EQ(File("E2"),
            EntryText({"Milk", "57", "0.6147541", "a standard serving", " 150|g"}) + "\r\n");
}

// On the sample suite's record: an entry deleted, the last day deleted,
// leaving asked about while the changes are not saved, and a save that
// writes the three days alone.
TEST_F(DialogueTest, DeletingRemovingAndLeavingOnlyWhenTheChangesAreSavedOrGivenUp) {
  Suite(Keys({"2", "7", "1", "n",          // no entry 7 at BFST? there are 5: asked again
              "2", "1", "Y",                // entry 1 deleted
              "9", "2", "4", "Y",           // day 4 deleted
              "6", "n",                     // leave? go on
              "5", "6"}),
        true);
  const std::string old_e1 = File("E1");
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("Delete entry 1, Oat cereal cooked with water?\n"
                    "Press Y to delete it, any other key to keep it."));
  EXPECT_TRUE(Shown("The entry is kept."));
  EXPECT_TRUE(Shown("Entry 1 is deleted."));
  EXPECT_TRUE(Shown("Press Y to delete day 4 and its 16 entries, any other key to keep it."));
  EXPECT_TRUE(Shown("The record has 2 changes that are not saved.\n\n"
                    "Press S to save the record and leave, L to leave without saving it,\n"
                    "any other key to go on."));
  EXPECT_EQ(File("G"), "3\r\n");
  EXPECT_EQ(File("F1"), "4,5,5,1,2,2\r\n");
  EXPECT_EQ(File("E1"), old_e1.substr(old_e1.find("\r\n") + 2));
  EXPECT_FALSE(t_->Exists(kStem + "F4"));
  EXPECT_FALSE(t_->Exists(kStem + "E4"));
}

TEST_F(DialogueTest, LeavingWithoutSavingLeavesTheRecord) {
  Suite(Keys({"2", "1", "Y", "6", "L"}), true);
  const std::string old_e1 = File("E1");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(File("E1"), old_e1);
  EXPECT_EQ(Frames().back(), "The diet record was left as it was; 1 change was not saved.\n");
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
    MeddlingKeyboard keys(Keys({"2", "1", "Y", "5", confirm ? "Y" : "n", "6", "L"}), 4, [&] {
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

// The lines of a diet file, without their CR LF.
std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// An entry changed in place keeps its place in its meal: its amount, its
// food by a typed code (the description the person wrote stays), and one
// whose changes are given up stays as it was.
TEST_F(DialogueTest, AnEntryIsChangedInPlace) {
  Suite(Keys({"7", "2", "2", "1.5", "Y",      // entry 2: amount 1.5
              "7", "3", "1", "57", "Y",       // entry 3: the food of code 57
              "7", "1", "2", "3", "n",        // entry 1: an amount typed, then left
              "5", "6"}),
        true);
  const std::vector<std::string> before = Lines(File("E1"));
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("Entry 2 of BFST of day 1 is changed."));
  EXPECT_TRUE(Shown(" 1  Food:         Milk whole 3.25% fat w/ add vit D (57)"));
  EXPECT_TRUE(Shown("Entry 1 is left as it was."));
  std::vector<std::string> expected = before;
  expected[1] = Entry("Reduced fat milk", "25", "1.5", "a cup");
  expected[2] = Entry("Brewed coffee", "57", "1.5", "a cup");
  EXPECT_EQ(Lines(File("E1")), expected);
  EXPECT_EQ(File("F1"), "5,5,5,1,2,2\r\n");
}

// An entry moved to a meal of another day goes to the end of that meal.
TEST_F(DialogueTest, AnEntryIsMovedToAnotherMealOfAnotherDay) {
  Suite(Keys({"8", "5", "2", "lunch", "5", "6"}), true);
  const std::string juice = Lines(File("E1"))[4];
  std::vector<std::string> day2 = Lines(File("E2"));
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("Entry 5 of BFST of day 1 is now entry 6 of LUNCH of day 2."));
  EXPECT_EQ(File("F1"), "4,5,5,1,2,2\r\n");
  EXPECT_EQ(File("F2"), "5,6,5,0,2,1\r\n");
  day2.insert(day2.begin() + 10, juice);
  EXPECT_EQ(Lines(File("E2")), day2);
}

// Days inserted and deleted anywhere, each time told which days the later
// ones become, and a day copied onto another.
TEST_F(DialogueTest, DaysAreInsertedDeletedAndCopiedAnywhere) {
  Suite(Keys({"9", "1", "2",       // a new day 2
              "9", "3", "1", "2",  // day 1 copied onto it
              "9", "2", "5", "Y",  // the last day deleted
              "9", "2", "1", "Y",  // the first day deleted
              "5", "6"}),
        true);
  std::map<std::string, std::string> old;
  for (const char* file : {"F1", "F2", "F3", "E1", "E2", "E3"}) old[file] = File(file);
  EXPECT_EQ(Run(), 0) << t_->err();
  for (const char* told : {"Day 2 is new; days 2 to 4 are now days 3 to 5.",
                           "Diet record of user 123456789: day 2 of 5, BFST",
                           "Day 1 is copied onto day 2: 20 entries.",
                           "Press Y to delete day 5 and its 16 entries, any other key to keep it.",
                           "Day 5 is deleted.",
                           "Day 1 is deleted; days 2 to 4 are now days 1 to 3."}) {
    EXPECT_TRUE(Shown(told)) << told;
  }
  EXPECT_EQ(File("G"), "3\r\n");
  for (const char* file : {"F1", "F2", "F3", "E1", "E2", "E3"}) EXPECT_EQ(File(file), old[file]) << file;
  EXPECT_FALSE(t_->Exists(kStem + "F4"));
  EXPECT_FALSE(t_->Exists(kStem + "E4"));
}

// The same breakfast every day: a meal copied onto the same meal of every
// other day (the ones there replaced once confirmed), or onto another meal.
TEST_F(DialogueTest, AMealIsCopiedOntoEveryOtherDayOrAnotherMeal) {
  for (const bool every : {true, false}) {
    SCOPED_TRACE(every ? "every other day" : "one meal");
    Suite(Keys(every ? std::vector<std::string>{"0", "A", "", "Y", "5", "6"}
                     : std::vector<std::string>{"0", "3", "morning snack", "Y", "5", "6"}),
          true);
    const std::vector<std::string> day1 = Lines(File("E1"));
    const std::vector<std::string> breakfast(day1.begin(), day1.begin() + 5);
    std::vector<std::string> day3 = Lines(File("E3"));
    EXPECT_EQ(Run(), 0) << t_->err();
    if (every) {
      EXPECT_TRUE(Shown("BFST of every other day holds 13 entries in all."));
      EXPECT_TRUE(Shown("BFST of day 1 is copied onto BFST of every other day."));
      EXPECT_EQ(File("F2"), "5,5,5,0,2,1\r\n");
      EXPECT_EQ(File("F3"), "5,0,7,1,2,1\r\n");
      EXPECT_EQ(File("F4"), "5,4,4,1,1,2\r\n");
      day3.erase(day3.begin(), day3.begin() + 4);
      day3.insert(day3.begin(), breakfast.begin(), breakfast.end());
    } else {
      EXPECT_TRUE(Shown("BFST of day 1 is copied onto MORSNK of day 3."));
      EXPECT_EQ(File("F3"), "4,0,7,5,2,1\r\n");
      day3.erase(day3.begin() + 11);
      day3.insert(day3.begin() + 11, breakfast.begin(), breakfast.end());
    }
    EXPECT_EQ(Lines(File("E3")), day3);
  }
}

// A new day opens at breakfast; a day added and removed again leaves no
// change behind, so leaving asks nothing.
TEST_F(DialogueTest, ANewDayOpensAtBreakfastAndAddingThenRemovingItChangesNothing) {
  Suite(Keys({"4", "AFTSNK", "3", "5", "9", "2", "5", "Y", "6"}), true);
  const std::string old_g = File("G");
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("Diet record of user 123456789: day 5 of 5, BFST"));
  EXPECT_TRUE(Shown("Press Y to delete day 5, which holds nothing, any other key to keep it."));
  EXPECT_FALSE(Shown("not saved"));
  EXPECT_EQ(Frames().back(), "The diet record was left as it was.\n");
  EXPECT_EQ(File("G"), old_g);
}

// A weight counts that weight, typed as the amount or by its measure; a
// volume measure of a food without a cup weight is refused, naming what
// works. The meal shows the weights as they were given.
TEST_F(DialogueTest, AWeightCountsThatWeightOfAnyFood) {
  Suite(Keys({"1", "357", "120", "3", "8", "", "Y",  // salmon: a cup refused, then grams
              "1", "10", "100 g", "", "Y",           // cheddar: 100 g as the amount
              "5", "6"}),
        false);
  EXPECT_EQ(Run(), 0) << t_->err();
  for (const char* told :
       {"Salmon Atlantic wild raw has no cup weight: give a weight (100 g) or servings (1\n"
        "= 0.5 fillet, 198 g).",
        "120 g: 0.606 servings of 0.5 fillet (198 g), 120 g, 170.4 kcal",
        "100 g: 3.571 servings of 1 slice (28 g), 100 g, 402.9 kcal"}) {
    EXPECT_TRUE(Shown(told)) << told;
  }
  EXPECT_EQ(File("E1"),
            EntryText({"Salmon Atlantic wild raw", "357", "0.6060606", "a standard serving", " 120|g"}) +
                "\r\n" +
                EntryText({"Cheese cheddar", "10", "3.5714285", "a standard serving", " 100 g|"}) +
                "\r\n");
}

// The forms of an amount and a measure, taken or refused alike by the CSV
// and by the dialogue's amount prompt (where the measure is typed with the
// amount): what each stores is what the person meant, and the forms that
// were taken before (numbers, fractions, named measures, nominal grams,
// weights) store what they stored.
TEST_F(DialogueTest, TheFormsOfAnAmountAndAMeasureAreOneRule) {
  struct Form {
    std::string code, amount, measure;       // as typed (code page 437)
    bool typed;                              // also typed at the amount prompt
    std::string stored_amount, stored_measure, given;  // what the entry holds
    std::string field = {}, problem = {};    // or why it is refused
  };
  const std::vector<Form> forms = {
      // Short and plural forms typed with the amount.
      {"57", "2 cups", "", true, "2", "a cup", ""},
      {"57", "1 cup", "", true, "1", "a cup", ""},
      {"57", "1 tbsp", "", true, "1", "a tablespoon", ""},
      {"57", "2 tablespoons", "", true, "2", "a tablespoon", ""},
      {"57", "1 tsp", "", true, "1", "a teaspoon", ""},
      {"57", "3 Teaspoons", "", true, "3", "a teaspoon", ""},
      {"357", "1 serving", "", true, "1", "a standard serving", ""},
      {"357", "2 servings", "", true, "2", "a standard serving", ""},
      {"57", "1 1/2 cups", "", true, "1.5", "a cup", ""},
      {"57", "0,5 cup", "", true, "0.5", "a cup", ""},
      {"57", "\xAB cup", "", true, "0.5", "a cup", ""},
      {"57", "2 A CUP", "", true, "2", "a cup", ""},
      {"57", "2 a tbsp", "", true, "2", "a tablespoon", ""},
      {"57", "1 A tsp", "", true, "1", "a teaspoon", ""},
      // A decimal comma before fewer or more than three digits, or after 0.
      {"57", "0,25 cup", "", true, "0.25", "a cup", ""},
      {"57", "2,5 tbsp", "", true, "2.5", "a tablespoon", ""},
      {"57", "0,250 cup", "", true, "0.250", "a cup", ""},
      // "an ounce" keeps the analysis's meaning (an eighth of a cup); an
      // ounce written out, like oz, is a weight.
      {"57", "2 an ounce", "", true, "2", "an ounce", ""},
      {"57", "1 ounce", "", true, "0.11618657", "a standard serving", " 1 ounce|"},
      {"57", "100 g", "", true, "0.40983605", "a standard serving", " 100 g|"},
      // Measures in any case and their short forms, in the measure column.
      {"57", "1", "a Cup", false, "1", "a cup", ""},
      {"57", "1", "A TEASPOON", false, "1", "a teaspoon", ""},
      {"57", "2", "Cups", false, "2", "a cup", ""},
      {"57", "2", "tbsp", false, "2", "a tablespoon", ""},
      {"57", "2", "a tbsp", false, "2", "a tablespoon", ""},
      {"57", "1,5", "a cup", false, "1.5", "a cup", ""},
      {"57", "1", " a cup ", false, "1", "a cup", ""},
      {"57", "1", "An Ounce", false, "1", "an ounce", ""},
      {"57", "1", "A GRAM", false, "1", "a gram", ""},
      {"357", "1", "A Single Item As Sold", false, "1", "a single item as sold", ""},
      {"357", "3", "2 servings", false, "6", "a standard serving", ""},
      {"57", "2", "1/2 cup", false, "1", "a cup", ""},
      // What was taken before stands.
      {"57", "1.5", "a cup", false, "1.5", "a cup", ""},
      {"57", "1/2", "a cup", false, "0.5", "a cup", ""},
      {"57", "1", "150", false, "1", "150", ""},
      {"57", "1", "oz", false, "0.11618657", "a standard serving", " 1|oz"},
      // Refused, with what to type.
      {"57", "2 bowls", "", true, "", "", "", "amount", "\"2 bowls\" is not a number of at least 0"},
      {"57", "cups", "", true, "", "", "", "amount", "\"cups\" is not a number of at least 0"},
      // A comma before three digits: a US spreadsheet's thousands.
      {"57", "1,500 g", "", true, "", "", "", "amount",
       "\"1,500 g\" is taken neither as 1.5 nor as 1500 (a comma before three digits separates "
       "the thousands in US numbers): type 1.5 or 1500"},
      {"57", "2,250", "g", false, "", "", "", "amount",
       "\"2,250\" is taken neither as 2.25 nor as 2250 (a comma before three digits separates "
       "the thousands in US numbers): type 2.25 or 2250"},
      {"57", "-1 cup", "", true, "", "", "", "amount", "\"-1\" is not a number of at least 0"},
      {"357", "2 cups", "", true, "", "", "", "measure",
       "Salmon Atlantic wild raw has no cup weight: give a weight (100 g) or servings (1 = 0.5 "
       "fillet, 198 g)"},
      {"57", "2 cups", "a cup", false, "", "", "", "amount",
       "\"2 cups\" is not a number of at least 0"},
      {"57", "1", "-1 cup", false, "", "", "", "amount", "\"1 -1 cup\" is not an amount of at least 0"},
      {"57", "1", "a cupful", false, "", "", "", "measure",
       "\"a cupful\" is none of the measures (a teaspoon or tsp, a tablespoon or tbsp, a cup or "
       "cups, an ounce, a gram, a standard serving or serving, a single item as sold; or a "
       "weight: g, kg, oz, lb) and does not begin with a number of grams"},
  };
  // The dialogue: each form typed at the amount prompt of a new entry of
  // the next meal (a meal holds at most 15); a refused one is told, then 1
  // standard serving typed and the entry left.
  std::vector<std::string> keys;
  Diet expected;
  expected.days = 1;
  int meal = 0;
  for (const Form& form : forms) {
    if (!form.typed) continue;
    meal = meal % 6 + 1;
    keys.insert(keys.end(), {"4", std::string(suite::kMealNames[meal]), "1", form.code, form.amount});
    if (form.problem.empty()) {
      keys.insert(keys.end(), {"", "Y"});
    } else {
      keys.insert(keys.end(), {"1", "6", "", "n"});
    }
  }
  keys.insert(keys.end(), {"5", "6"});
  Suite(Keys(keys), false);
  EXPECT_EQ(Run(), 0) << t_->err();
  // The CSV: each form a file of its own.
  meal = 0;
  for (const Form& form : forms) {
    SCOPED_TRACE(form.amount + " | " + form.measure);
    const std::string csv = std::string(kCsvHeader) + "\n1,BFST," + form.code + ",\"" +
                            rt::Utf8OfCp437(form.amount) + "\",\"" + form.measure + "\",\n";
    CsvDiet read;
    t_->Run([&](rt::Runtime& runtime) {
      FoodBook foods(runtime.files);
      read = ReadDietCsv(csv, foods);
    });
    if (!form.problem.empty()) {
      ASSERT_TRUE(read.refusal.has_value());
      EXPECT_EQ(read.refusal->field, form.field);
      EXPECT_EQ(read.refusal->what, form.problem);
      if (form.typed) {
        meal = meal % 6 + 1;
        std::string shown;
        for (const std::string& frame : Frames()) {
          if (frame.find("How much") == std::string::npos) continue;
          shown += frame;
        }
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        EXPECT_NE(shown.find(form.problem), std::string::npos) << form.problem;
      }
      continue;
    }
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
    ASSERT_EQ(read.diet.meals[1][1].size(), 1u);
    const dietrecord::Entry& entry = read.diet.meals[1][1][0];
    EXPECT_EQ(entry.amount, form.stored_amount);
    EXPECT_EQ(entry.measure, form.stored_measure);
    EXPECT_EQ(entry.given, form.given);
    if (form.typed) {
      meal = meal % 6 + 1;
      expected.meals[1][meal].push_back(entry);
    }
  }
  std::string e1;
  for (int m = 1; m <= 6; ++m) {
    for (const dietrecord::Entry& entry : expected.meals[1][m]) e1 += EntryText(entry) + "\r\n";
  }
  EXPECT_EQ(File("E1"), e1);
}

// A comma typed in a description is kept as a semicolon, and the person is
// told before the entry is taken.
TEST_F(DialogueTest, ACommaInADescriptionIsKeptAsASemicolonAndTold) {
  Suite(Keys({"1", "57", "1 cup", "Coffee, black", "Y", "5", "6"}), false);
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("Day 1, BFST: Coffee; black\n"));
  EXPECT_TRUE(Shown("An entry cannot hold a comma: each comma of the description is kept as a\n"
                    "semicolon, and --export gives it back as a comma.\n"));
  dietrecord::Entry entry{"Coffee; black", "57", "1", "a cup"};
  entry.commas = true;
  EXPECT_EQ(File("E1"), EntryText(entry) + "\r\n");
  EXPECT_EQ(File("E1")[79], ';');
}

// A typed code picks its food at once; a code of no food is told.
TEST_F(DialogueTest, ATypedCodePicksTheFood) {
  Suite(Keys({"1", "999", "57", "1", "3", "", "Y", "5", "6"}), false);
  EXPECT_EQ(Run(), 0) << t_->err();
  EXPECT_TRUE(Shown("There is no food 999: no food has the code 999 (the codes run from 1 to 700)."));
  EXPECT_EQ(File("E1"), Entry("Milk whole 3.25% fat w/ add vit D", "57", "1", "a cup") + "\r\n");
}

// Scripted keys that end with changes not saved: the saved record stays as
// it was, and the report says what was not saved.
TEST_F(DialogueTest, KeysThatEndTellWhatWasNotSaved) {
  Suite(Keys({"2", "1", "Y", "7", "1", "2", "3", "Y"}), true);
  const std::string old_e1 = File("E1");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(t_->err(),
            "test: cannot read: end of input; 2 changes to the diet record were not saved, the "
            "saved record is as it was\n");
  EXPECT_EQ(File("E1"), old_e1);
}

// The listing on the screen: the record's lines, a page at a time.
TEST_F(DialogueTest, TheWholeRecordIsListedAndScrolled) {
  Suite(Keys({"L", " ", "x", "6"}), true);
  EXPECT_EQ(Run(), 0) << t_->err();
  rt::Files& files = t_->runtime().files;
  FoodBook foods(files);
  const std::optional<Diet> diet = LoadDiet(files, "123456789");
  ASSERT_TRUE(diet.has_value());
  const std::vector<std::string> lines = ListingLines(ListRecord(*diet, foods), "123456789");
  const std::string count = std::to_string(lines.size());
  std::string first, second;
  for (size_t i = 0; i < 22; ++i) first += lines[i] + "\n";
  for (size_t i = 21; i < 43; ++i) second += lines[i] + "\n";
  EXPECT_TRUE(Shown(first + "\nLines 1 to 22 of " + count + "."));
  EXPECT_TRUE(Shown(second + "\nLines 22 to 43 of " + count + "."));
}

}  // namespace
}  // namespace dietrecord
