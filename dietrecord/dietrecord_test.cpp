#include "dietrecord/dietrecord.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <variant>

#include <string>
#include <variant>
#include <vector>

#include "dietrecord/diet_csv.h"
#include "dietrecord/diet_printers.h"
#include "dietrecord/test_foods.h"
#include "runtime/files/commit_record.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/memory_filesystem.h"

namespace dietrecord {
namespace {

using testing::Entry;

// The options' own checks after the parse, as one table: what runs, and
// what is refused with which complaint (status 2).
TEST(DietRecordOptions, WhatRunsAndWhatIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string refused;  // the complaint; empty when it runs
    Mode mode = Mode::kDialogue;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"--user", "42"}, ""},
      {{"--new-suite", "s", "--user", "123456789"}, "", Mode::kNewSuite},
      {{"--find", "milk", "whole"}, "", Mode::kFind},
      {{"milk", "--find"}, "", Mode::kFind},
      {{"--export"}, "", Mode::kExport},
      {{"--import", "-", "--replace", "--user", "1"}, "", Mode::kImport},
      {{"--export", "--import", "x"}, "--export and --import cannot be used together"},
      {{"--find", "a", "--new-suite", "s"}, "--find and --new-suite cannot be used together"},
      {{"--replace"}, "--replace goes with --import"},
      {{"--export", "--replace"}, "--replace goes with --import"},
      {{"--find"}, "--find needs words of a food's name"},
      {{"--find", " "}, "--find needs words of a food's name"},
      {{"stray"}, "extra operand 'stray'"},
      {{"--export", "stray"}, "extra operand 'stray'"},
      {{"--import", ""}, "--import needs a file ('-' for standard input)"},
      {{"--new-suite="}, "--new-suite needs the name of a folder"},
      {{"--user", "0"}, "invalid user number '0' (1 to 9 digits, from 1 to 999999999)"},
      {{"--user", "1234567890"},
       "invalid user number '1234567890' (1 to 9 digits, from 1 to 999999999)"},
      {{"--user", "1\\..\\x"}, "invalid user number '1\\..\\x' (1 to 9 digits, from 1 to 999999999)"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    const rt::Parsed<Options> parsed = ParseOptions(c.args);
    if (c.refused.empty()) {
      const Options* options = std::get_if<Options>(&parsed);
      ASSERT_NE(options, nullptr) << shown << ": " << std::get<rt::BatchResult>(parsed).err;
      EXPECT_EQ(options->mode, c.mode) << shown;
    } else {
      const rt::BatchResult* refused = std::get_if<rt::BatchResult>(&parsed);
      ASSERT_NE(refused, nullptr) << shown;
      EXPECT_EQ(refused->status, 2) << shown;
      EXPECT_EQ(refused->err, "dietrecord: " + c.refused +
                                  "\nTry 'dietrecord --help' for more information.\n")
          << shown;
    }
  }
  const rt::Parsed<Options> parsed = ParseOptions({"--find", "milk", "--user", "7", "whole"});
  const Options* options = std::get_if<Options>(&parsed);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->words, (std::vector<std::string>{"milk", "whole"}));
  EXPECT_EQ(options->user, "7");
}

// The runs outside the dialogue in a suite in memory.
class DietRecordRun : public ::testing::Test {
 protected:
  // On the suite's files, or through `on` (a file system over them).
  rt::BatchResult Run(const std::vector<std::string>& args, const std::string& input = "",
                      Surroundings around = {}, rt::FileSystem* on = nullptr) {
    const rt::Parsed<Options> parsed = ParseOptions(args);
    if (const auto* answer = std::get_if<rt::BatchResult>(&parsed)) return *answer;
    if (!around.read_input) {
      around.read_input = [input] { return std::optional<std::string>(input); };
    }
    rt::BatchRuntime runtime{on != nullptr ? *on : s_.s.fs, "/suite"};
    return rt::RunBatchBody(runtime, "dietrecord", [&](rt::BatchRuntime& r) {
      return RunOutsideDialogue(std::get<Options>(parsed), r.fs, r.root, around);
    });
  }
  testing::FoodSuite s_;
};

TEST_F(DietRecordRun, AnImportIsExportedAsItWasWrittenAndKeptUnlessReplaced) {
  const std::string csv =
      "day,meal,code,amount,measure,description\r\n"
      "1,BFST,57,1,a cup,Milk\r\n"
      "1,LUNCH,7,100,g,Muffin\r\n"
      "2\r\n";
  rt::BatchResult imported = Run({"--import", "-"}, csv);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "The diet record of user 123456789 now holds 2 days and 2 entries.\n");
  EXPECT_EQ(imported.err, "");
  // 100 g of a muffin of 57 g: as servings, the weight as given in columns
  // 64 to 80.
  std::string muffin = Entry("Muffin", "7", "1.754386", "a standard serving");
  muffin.replace(63, 6, " 100|g");
  EXPECT_EQ(*s_.s.fs.Contents("/suite/MORVADEX/12345678.9E1"),
            Entry("Milk", "57", "1", "a cup") + "\r\n" + muffin + "\r\n");
  EXPECT_EQ(Run({"--export"}).out, csv);

  const std::string other = "day,meal,code,amount,measure,description\n1,SUPPER,57,3,a cup,Milk\n";
  const rt::BatchResult kept = Run({"--import", "-"}, other);
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err,
            "dietrecord: user 123456789 already has a diet record (MORVADEX\\12345678.9G); "
            "--replace replaces it. Nothing was changed.\n");
  EXPECT_EQ(Run({"--export"}).out, csv);
  EXPECT_EQ(Run({"--import", "-", "--replace"}, other).status, 0);
  EXPECT_EQ(Run({"--export"}).out,
            "day,meal,code,amount,measure,description\r\n1,SUPPER,57,3,a cup,Milk\r\n");
  EXPECT_EQ(s_.s.fs.Contents("/suite/MORVADEX/12345678.9F2"), nullptr);  // day 2 is gone

  // Another user's record, by --user.
  EXPECT_EQ(Run({"--import", "-", "--user", "42"}, csv).status, 0);
  EXPECT_NE(s_.s.fs.Contents("/suite/MORVADEX/42.E1"), nullptr);
}

// --list-record prints the listing of the user's record (of --user when
// given); a user without a record is told.
TEST_F(DietRecordRun, TheRecordIsListedForTheUser) {
  EXPECT_EQ(Run({"--list-record"}).err,
            "dietrecord: user 123456789 has no diet record (MORVADEX\\12345678.9G).\n");
  const std::string csv = "day,meal,code,amount,measure,description\n1,BFST,57,2,a standard serving,Milk\n";
  ASSERT_EQ(Run({"--import", "-", "--user", "42"}, csv).status, 0);
  const rt::BatchResult listed = Run({"--list-record", "--user", "42"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')), "Diet record of user 42: 1 day, 1 entry.");
  EXPECT_NE(listed.out.find("\n  1 Milk whole                           2 a standard serving      488.0   297.6\n"),
            std::string::npos)
      << listed.out;
  EXPECT_EQ(Run({"--list-record", "--list"}).status, 2);
}

TEST_F(DietRecordRun, RefusalsAreOneSentenceAndChangeNothing) {
  const auto before = s_.s.fs.Files();
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;
  };
  s_.s.Add("week.csv", "day,meal,code,amount,measure,description\n1,BFST,57,1,5,0,a cup,Milk\n");
  s_.s.fs.AddDirectory("/suite/folder.csv");
  s_.s.Add("large.csv", std::string(kMaxCsvBytes + 1, '\n'));
  const std::vector<Case> cases = {
      {{"--import", "-"}, "day,meal,code,amount,measure,description\n1,BFST,57,1;5,a cup,Milk\n", 1,
       "dietrecord: standard input, line 2, amount: \"1;5\" is not a number of at least 0; nothing "
       "was changed.\n"},
      {{"--import", "week.csv"}, "", 1,
       "dietrecord: week.csv, line 2: 8 fields, where the header has 6; nothing was changed.\n"},
      {{"--import", "folder.csv"}, "", 1,
       "dietrecord: cannot read folder.csv: is a directory, not a file; nothing was changed.\n"},
      {{"--import", "none.csv"}, "", 1,
       "dietrecord: cannot read none.csv: no such file; nothing was changed.\n"},
      {{"--import", "large.csv"}, "", 1,
       "dietrecord: cannot read large.csv: it is larger than 4 MiB; nothing was changed.\n"},
      {{"--export"}, "", 1,
       "dietrecord: user 123456789 has no diet record (MORVADEX\\12345678.9G).\n"},
      {{"--list"}, "", 1, "dietrecord: no user has a diet record in this suite yet.\n"},
      {{"--find", "zzz", "yy"}, "", 1,
       "dietrecord: no food's name holds every one of \"zzz\" and \"yy\".\n"},
      // A number that is no food's code is told as a code.
      {{"--find", "701"}, "", 1, "dietrecord: no food has the code 701 (the codes run from 1 to 700).\n"},
      {{"--find", "0660"}, "", 1,
       "dietrecord: no food has the code 660; it is free for an own food (dietrecord --add-food "
       "FILE).\n"},
      {{"--find", "058"}, "", 1, "dietrecord: no food has the code 58.\n"},
      // A long text is quoted by its start.
      {{"--find", std::string(100, 'z')}, "", 1,
       "dietrecord: no food's name holds \"" + std::string(40, 'z') + "...\" (100 characters).\n"},
      {{"--import", "-"},
       "day,meal,code,amount,measure,description\n1,BFST,57,1,a cup," + std::string(3 << 20, 'M') + "\n",
       1,
       "dietrecord: standard input, line 2, description: \"" + std::string(40, 'M') +
           "...\" (3145728 characters) is longer than 60 characters; nothing was changed.\n"},
      {{"--new-suite", "/new"}, "", 2,
       "dietrecord: --new-suite needs --user NUMBER when there is no terminal to ask on\n"
       "Try 'dietrecord --help' for more information.\n"},
  };
  const auto files = s_.s.fs.Files();
  for (const Case& c : cases) {
    const rt::BatchResult outcome = Run(c.args, c.input);
    EXPECT_EQ(outcome.status, c.status) << c.args[0] << " " << c.err;
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(s_.s.fs.Files(), files);
  }
  Surroundings endless;
  endless.read_input = [] { return std::optional<std::string>(); };
  EXPECT_EQ(Run({"--import", "-"}, "", endless).err,
            "dietrecord: standard input holds more than 4 MiB; nothing was changed.\n");
  s_.s.Add("tempstor/ssn", "0\r\n");
  const rt::BatchResult impossible = Run({"--export"});
  EXPECT_EQ(impossible.status, 2);
  EXPECT_EQ(impossible.err,
            "dietrecord: cannot use tempstor\\ssn: the user number is not from 1 to 999999999\n");
}

// An import that fails at any change it makes to the disk says what it
// left: "nothing was changed" and the old record after the next start, or
// the record saved, which the next start finishes.
TEST_F(DietRecordRun, AFailedSaveSaysWhatTheNextStartFinds) {
  const std::string old_csv = "day,meal,code,amount,measure,description\r\n1,BFST,57,1,a cup,Milk\r\n";
  const std::string new_csv =
      "day,meal,code,amount,measure,description\r\n1,LUNCH,7,100,g,Muffin\r\n2\r\n";
  ASSERT_EQ(Run({"--import", "-"}, old_csv).status, 0);
  const auto old_files = s_.s.fs.Files();
  long changes = 0;
  {
    rt::FaultyFileSystem counting(s_.s.fs, 0, EIO);
    ASSERT_EQ(Run({"--import", "-", "--replace"}, new_csv, {}, &counting).status, 0);
    changes = counting.operations();
  }
  int saved = 0, unchanged = 0;
  for (long k = 1; k <= changes; ++k) {
    SCOPED_TRACE("failed at change " + std::to_string(k) + " of " + std::to_string(changes));
    for (const auto& [path, contents] : s_.s.fs.Files()) s_.s.fs.Remove(path);
    for (const auto& [path, contents] : old_files) s_.s.fs.AddFile(path, contents);
    rt::FaultyFileSystem faulty(s_.s.fs, k, EIO);
    const rt::BatchResult failed = Run({"--import", "-", "--replace"}, new_csv, {}, &faulty);
    EXPECT_EQ(failed.status, 1);
    const bool says_saved = failed.err.find("; the diet record is saved, and the next start of a "
                                            "program of the suite finishes writing it\n") !=
                            std::string::npos;
    saved += says_saved;
    unchanged += !says_saved;
    EXPECT_EQ(Run({"--export"}).out, says_saved ? new_csv : old_csv) << failed.err;
  }
  EXPECT_GT(saved, 0);
  EXPECT_GT(unchanged, 0);
}

// A save that a kill left part way, in a data directory this run may not
// write, is refused by --export as it is by the report, never shown half
// old and half new.
TEST_F(DietRecordRun, AnExportOfARecordBeingReplacedIsRefusedWhereItCannotBeFinished) {
  ASSERT_EQ(Run({"--import", "-"}, "day,meal,code,amount,measure,description\n1,BFST,57,1,a cup,Milk\n")
                .status,
            0);
  s_.s.fs.AddFile("/suite/MORVADEX/.12345678.9E1.tmp-7-1", Entry("Other", "57", "2", "a cup") + "\r\n");
  s_.s.fs.AddFile("/suite/MORVADEX/.dietscan.commit",
                  rt::EncodeCommitRecord({{"MORVADEX/.12345678.9E1.tmp-7-1", "MORVADEX/12345678.9E1"}}));
  s_.s.fs.MakeReadOnly("/suite/MORVADEX");
  const rt::BatchResult refused = Run({"--export"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "dietrecord: cannot read the diet record in MORVADEX: it is being replaced, and this run "
            "cannot finish the replacement (MORVADEX: write-protected)\n");
  EXPECT_EQ(refused.out, "");
  // The list of the users would count that record half old and half new.
  const rt::BatchResult list = Run({"--list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.err,
            "dietrecord: cannot list the diet records in MORVADEX: one is being replaced, and this "
            "run cannot finish the replacement (MORVADEX: write-protected)\n");
  EXPECT_EQ(list.out, "");
}

// A file named like a temporary but for its leading dot is no temporary:
// every start leaves it.
TEST_F(DietRecordRun, AFileNamedLikeATemporaryWithoutItsDotSurvivesEveryStart) {
  s_.s.fs.AddFile("/suite/MORVADEX/12345678.9G.tmp-7-1", "mine");
  s_.s.fs.AddFile("/suite/MORVADEX/.12345678.9G.tmp-7-1", "a leftover");
  const std::string csv = "day,meal,code,amount,measure,description\n1,BFST,57,1,a cup,Milk\n";
  EXPECT_EQ(Run({"--find", "milk"}).status, 0);
  EXPECT_EQ(Run({"--import", "-"}, csv).status, 0);
  EXPECT_EQ(Run({"--export"}).status, 0);
  EXPECT_EQ(Run({"--import", "-", "--replace"}, csv).status, 0);
  EXPECT_EQ(s_.s.fs.Contents("/suite/MORVADEX/.12345678.9G.tmp-7-1"), nullptr);
  ASSERT_NE(s_.s.fs.Contents("/suite/MORVADEX/12345678.9G.tmp-7-1"), nullptr);
  EXPECT_EQ(*s_.s.fs.Contents("/suite/MORVADEX/12345678.9G.tmp-7-1"), "mine");
}

// A new suite without --user asks for the number where there is a terminal,
// and asks again, telling what was wrong, until a number is typed or the
// input ends.
TEST_F(DietRecordRun, ANewSuiteAsksForTheNumberOnATerminal) {
  s_.s.fs.AddFile("/db/50/7", "Muffins\r\n");
  Surroundings around;
  around.food_database = "/db";
  std::vector<std::string> answers;
  std::vector<std::string> complaints;
  around.ask_user = [&](const std::string& complaint) -> std::optional<std::string> {
    complaints.push_back(complaint);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  answers = {"forty-two", "0", " 42 "};
  const rt::BatchResult made = Run({"--new-suite", "/made"}, "", around);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(*s_.s.fs.Contents("/made/tempstor/ssn"), "42\r\n");
  EXPECT_EQ(complaints, (std::vector<std::string>{
                            "", "invalid user number 'forty-two' (1 to 9 digits, from 1 to 999999999)",
                            "invalid user number '0' (1 to 9 digits, from 1 to 999999999)"}));
  answers = {"forty-two"};
  const rt::BatchResult refused = Run({"--new-suite", "/other"}, "", around);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "dietrecord: invalid user number 'forty-two' (1 to 9 digits, from 1 to 999999999); "
            "nothing was made.\n");
  // A folder's name stays as it was typed, UTF-8.
  s_.s.fs.AddFile("/caf\xC3\xA9/x/notes", "mine");
  EXPECT_EQ(Run({"--new-suite", "/caf\xC3\xA9/x", "--user", "1"}, "", around).err,
            "dietrecord: cannot make a suite in /caf\xC3\xA9/x: the folder is not empty; nothing "
            "was changed\n");
  EXPECT_EQ(s_.s.fs.Contents("/other/xcolor"), nullptr);
  around.food_database.clear();
  around.food_database_places = "/usr/share/zelmora/aNEW#";
  EXPECT_EQ(Run({"--new-suite", "/other", "--user", "1"}, "", around).err,
            "dietrecord: cannot find the food database to copy (looked in "
            "/usr/share/zelmora/aNEW#); nothing was made.\n");
  EXPECT_EQ(s_.s.fs.Contents("/other/xcolor"), nullptr);
}

// Own foods and a recipe: one line a food, its code first; found and
// marked as own; removed only while no record uses them, and only they.
TEST_F(DietRecordRun, OwnFoodsAreAddedFoundAndRemoved) {
  s_.s.Add("own.csv", "name,serving,grams,CALO\nRye bread,1 slice,40,90\nCaf\xC3\xA9 cake,1 piece,80,300\n");
  const rt::BatchResult added = Run({"--add-food", "own.csv"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "651 Rye bread\n652 Caf\xC3\xA9 cake\n");
  const rt::BatchResult recipe = Run({"--add-recipe", "-", "--name", "Rye toast and milk",
                                      "--servings", "2"},
                                     "code,amount,measure\n651,2,a standard serving\n57,1,a cup\n");
  EXPECT_EQ(recipe.status, 0) << recipe.err;
  EXPECT_EQ(recipe.out, "653 Rye toast and milk\n");
  EXPECT_EQ(Run({"--find", "rye"}).out,
            "651  Rye bread                            1 slice         40 g     90 kcal  in servings  "
            "own food\n"
            "653  Rye toast and milk                   1 serving      100 g  126.6 kcal  in servings  "
            "own food\n");

  ASSERT_EQ(Run({"--import", "-"}, "day,meal,code,amount,measure,description\n1,BFST,653,1,a standard serving,\n")
                .status,
            0);
  const auto before = s_.s.fs.Files();
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"653", "dietrecord: cannot remove the own food 653: the diet record MORVADEX\\12345678.9E1 "
              "uses it; nothing was changed\n"},
      {"57", "dietrecord: cannot remove the food 57: it is a food of the database, not an own "
             "food; nothing was changed\n"},
      {"654", "dietrecord: cannot remove the own food 654: no food file aNEW#\\700\\654 (no such "
              "file)\n"},
  };
  for (const auto& [code, err] : refused) {
    const rt::BatchResult outcome = Run({"--remove-food", code});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, err);
  }
  EXPECT_EQ(s_.s.fs.Files(), before);
  EXPECT_EQ(Run({"--remove-food", "652"}).out, "652 Caf\xC3\xA9 cake is removed.\n");
  EXPECT_EQ(s_.s.fs.Contents("/suite/aNEW#/700/652"), nullptr);
  // The free code is taken again.
  EXPECT_EQ(Run({"--add-food", "own.csv"}).out, "652 Rye bread\n654 Caf\xC3\xA9 cake\n");

  for (const auto& [args, complaint] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--add-recipe", "r.csv", "--servings", "2"}, "--add-recipe needs --name NAME"},
           {{"--add-recipe", "r.csv", "--name", "Pie", "--servings", "0"},
            "--add-recipe needs --servings N, a number above 0"},
           {{"--add-food", "own.csv", "--name", "Pie"}, "--name and --servings go with --add-recipe"},
           {{"--add-food", "own.csv", "--export"}, "--add-food and --export cannot be used together"}}) {
    EXPECT_EQ(Run(args).err, "dietrecord: " + complaint + "\nTry 'dietrecord --help' for more information.\n");
  }
}

TEST_F(DietRecordRun, FoundFoodsAreOneLineEachAsUtf8) {
  s_.s.Add("aNEW#/150/120", suite::testing::Record("Cr\x8Ame of milk", "3", {{0, "100"}}) + "\r\n");
  const rt::BatchResult found = Run({"--find", "MILK"});
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out,
            " 57  Milk whole                           1 serving      244 g  148.8 kcal  by volume\n"
            "120  Cr\xC3\xA8me of milk                        1 serving      100 g        kcal  by volume\n");
}

}  // namespace
}  // namespace dietrecord
