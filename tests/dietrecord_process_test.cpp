// dietrecord as real processes, with dietscan: the whole path from a new
// suite, a save killed by SIGKILL at every change it makes to the disk, and
// imports and analyses at the same moment on one data directory. After any
// of them the diet record is wholly the old one or wholly the new one, the
// analysis read one of the two, and no temporary, commit record or lock file
// is left once the next program of the suite has started.
//
// Every wait has a deadline; nothing here asserts on time.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "runtime/testing/pty_run.h"
#include "runtime/testing/scratch_directory.h"
#include "tests/new_suite_scratch.h"
#include "tests/processes.h"

namespace {

namespace fs = std::filesystem;
using namespace processes;

using Tree = std::map<std::string, std::string>;  // name in MORVADEX -> contents

const std::string kStem = "12345678.9";

std::string Read(const fs::path& path) { return rt::testing::ReadWholeFile(path); }
void Write(const fs::path& path, const std::string& contents) {
  rt::testing::WriteWholeFile(path, contents);
}

// A scratch folder with a new suite in it, made by the program itself.
class Scratch : public NewSuiteScratch {
 public:
  fs::path Csv(const std::string& name, const std::string& contents) const {
    Write(top() / name, contents);
    return top() / name;
  }
  // The files of MORVADEX whose names start with the stem and a letter.
  Tree Of(const std::string& letters) const {
    Tree tree;
    for (const auto& entry : fs::directory_iterator(data())) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.starts_with(kStem) && name.size() > kStem.size() &&
          letters.find(name[kStem.size()]) != std::string::npos) {
        tree[name] = Read(entry.path());
      }
    }
    return tree;
  }
  Tree Record() const { return Of("GFE"); }
  Tree Results() const { return Of("HLMN"); }
  std::vector<std::string> Machinery() const { return processes::MachineryIn(data()); }
};

const std::string kHeader = "day,meal,code,amount,measure,description\n";
// A record of two days, fewer than the sample's four: a save of it also
// removes day files.
const std::string kShort = kHeader +
                           "1,BFST,57,1,a cup,Milk\n"
                           "1,LUNCH,412,2,a single item as sold,Bread\n"
                           "2,SUPPER,185,1.5,a cup,Oat cereal\n";

// The README's path: a new suite, a record imported, dietscan, dietreport;
// the sample suite's record gives the sample suite's files and results.
TEST(DietRecordPath, ANewSuiteARecordTheAnalysisAndTheReport) {
  Scratch s;
  EXPECT_EQ(Read(s.suite() / "tempstor" / "ssn"), "123456789\r\n");
  EXPECT_TRUE(fs::is_directory(s.data() / "compact"));
  const Ended imported = RunToEnd(DIETRECORD_PATH, {"--import", SAMPLE_RECORD}, s.suite());
  ASSERT_TRUE(Exited(imported, 0)) << imported.err;
  EXPECT_EQ(imported.out, "The diet record of user 123456789 now holds 4 days and 69 entries.\n");
  for (const auto& [name, contents] : s.Record()) {
    EXPECT_EQ(contents, Read(fs::path(SAMPLE_SUITE) / "MORVADEX" / name)) << name;
  }
  EXPECT_EQ(s.Record().size(), 9u);
  // The committed CSV is what an export of the sample suite gives.
  const Ended exported = RunToEnd(DIETRECORD_PATH, {"--export"}, s.suite());
  EXPECT_EQ(exported.out, Read(SAMPLE_RECORD));

  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
  rt::testing::ScratchDirectory sample("sample");
  fs::copy(SAMPLE_SUITE, sample.path() / "suite", fs::copy_options::recursive);
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, sample.path() / "suite"), 0));
  for (const char* letter : {"H", "L", "M", "N"}) {
    EXPECT_EQ(Read(s.data() / (kStem + letter)),
              Read(sample.path() / "suite" / "MORVADEX" / (kStem + letter)))
        << letter;
  }
  const Ended report = RunToEnd(DIETREPORT_PATH, {}, s.suite());
  ASSERT_TRUE(Exited(report, 0)) << report.err;
  EXPECT_NE(report.out.find("Diet report for user 123456789: 4 days analysed"), std::string::npos);
  EXPECT_EQ(s.Machinery(), std::vector<std::string>{});

  // A second new suite in the same place is refused and changes nothing.
  const Ended again = RunToEnd(DIETRECORD_PATH, {"--new-suite", "suite", "--user", "1"}, s.top());
  EXPECT_TRUE(Exited(again, 1));
  EXPECT_EQ(Read(s.suite() / "tempstor" / "ssn"), "123456789\r\n");
}

// Killed at every change of an import that shortens the record: the next
// start, of dietreport, dietscan or dietrecord, leaves the old record or the
// new one.
TEST(DietRecordKilled, AtEveryChangeOfASaveTheNextStartLeavesOneRecord) {
  Scratch s;
  ASSERT_TRUE(Exited(RunToEnd(DIETRECORD_PATH, {"--import", SAMPLE_RECORD}, s.suite()), 0));
  const Tree old_record = s.Record();
  const fs::path csv = s.Csv("short.csv", kShort);
  const std::vector<std::string> import = {"--import", csv.string(), "--replace"};

  std::vector<std::string> whole_args = {"0"};
  whole_args.insert(whole_args.end(), import.begin(), import.end());
  const Ended whole = RunToEnd(RECORD_CRASH_DRIVER_PATH, whole_args, s.suite());
  ASSERT_TRUE(Exited(whole, 0)) << whole.err;
  const Tree new_record = s.Record();
  ASSERT_EQ(new_record.size(), 5u);  // G, F1, F2, E1, E2
  std::smatch count;
  ASSERT_TRUE(std::regex_search(whole.err, count, std::regex("changes ([0-9]+)"))) << whole.err;
  const long changes = std::stol(count[1]);
  ASSERT_GE(changes, 5 * 4 + 6 + 4);

  const auto put_old = [&] {
    for (const auto& [name, contents] : s.Record()) fs::remove(s.data() / name);
    for (const auto& [name, contents] : old_record) Write(s.data() / name, contents);
  };
  int left_old = 0, left_new = 0;
  for (long k = 1; k <= changes; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k) + " of " + std::to_string(changes));
    put_old();
    std::vector<std::string> args = {std::to_string(k)};
    args.insert(args.end(), import.begin(), import.end());
    const Ended killed = RunToEnd(RECORD_CRASH_DRIVER_PATH, args, s.suite());
    ASSERT_TRUE(Killed(killed)) << killed.status << " " << killed.err;
    // The next program of the suite: the report (which only reads, and so
    // leaves the temporaries of a save that never decided its set), the
    // analysis, or an export.
    if (k % 3 == 0) {
      RunToEnd(DIETREPORT_PATH, {}, s.suite());
      const Tree read = s.Record();
      EXPECT_TRUE(read == old_record || read == new_record) << ::testing::PrintToString(read);
    }
    const Ended next = k % 2 == 0 ? RunToEnd(DIETSCAN_PATH, {}, s.suite())
                                  : RunToEnd(DIETRECORD_PATH, {"--export"}, s.suite());
    EXPECT_TRUE(Exited(next, 0)) << next.err;
    const Tree now = s.Record();
    EXPECT_TRUE(now == old_record || now == new_record) << ::testing::PrintToString(now);
    left_old += now == old_record;
    left_new += now == new_record;
    EXPECT_EQ(s.Machinery(), std::vector<std::string>{});
  }
  EXPECT_GT(left_old, 0);
  EXPECT_GT(left_new, 0);
}

// A new suite killed at any of its changes to the disk leaves no folder that
// the next run refuses: there is none (or the whole suite, once it is in
// its place), and the next run makes the suite. A food database of three of
// the sample's foods keeps the runs few.
TEST(DietRecordKilled, ANewSuiteIsMadeAllOrNone) {
  rt::testing::ScratchDirectory top("dietrecord");
  for (const char* food : {"100/57", "200/185", "450/412"}) {
    fs::create_directories((top.path() / "db" / food).parent_path());
    fs::copy_file(std::string(SAMPLE_SUITE) + "/aNEW#/" + food, top.path() / "db" / food);
  }
  const std::string foods = "foods=" + (top.path() / "db").string();
  const Ended whole = RunToEnd(RECORD_CRASH_DRIVER_PATH,
                               {"0", foods, "--new-suite", "whole", "--user", "1"}, top.path());
  ASSERT_TRUE(Exited(whole, 0)) << whole.err;
  std::smatch count;
  ASSERT_TRUE(std::regex_search(whole.err, count, std::regex("changes ([0-9]+)"))) << whole.err;
  const long changes = std::stol(count[1]);
  ASSERT_GT(changes, 3 * 3);
  // The names below a folder, and what each file holds.
  const auto Tree = [](const fs::path& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      tree[fs::relative(entry.path(), dir).string()] =
          entry.is_regular_file() ? Read(entry.path()) : "(folder)";
    }
    return tree;
  };
  int whole_after = 0, none_after = 0;
  for (long k = 1; k <= changes; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k) + " of " + std::to_string(changes));
    const Ended killed = RunToEnd(RECORD_CRASH_DRIVER_PATH,
                                  {std::to_string(k), foods, "--new-suite", "suite", "--user", "1"},
                                  top.path());
    ASSERT_TRUE(Killed(killed)) << killed.status << " " << killed.err;
    // Killed once it is in its place, the suite is whole; before, there is none.
    if (fs::exists(top.path() / "suite")) {
      ++whole_after;
    } else {
      ++none_after;
      const Ended next = RunToEnd(RECORD_CRASH_DRIVER_PATH,
                                  {"0", foods, "--new-suite", "suite", "--user", "1"}, top.path());
      ASSERT_TRUE(Exited(next, 0)) << next.err;
    }
    EXPECT_EQ(Tree(top.path() / "suite"), Tree(top.path() / "whole"));
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(top.path())) {
      beside.push_back(entry.path().filename().string());
    }
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"db", "suite", "whole"}));
    fs::remove_all(top.path() / "suite");
  }
  EXPECT_GT(none_after, 0);
  EXPECT_LT(whole_after, changes);
}

// Imports of two records in turn while the analysis runs: every analysis
// read one of the two whole, and the record is always one of them.
TEST(DietRecordAndDietScan, AtTheSameMomentTheAnalysisReadsOneWholeRecord) {
  Scratch s;
  const fs::path long_csv = s.Csv("long.csv", Read(SAMPLE_RECORD));
  const fs::path short_csv = s.Csv("short.csv", kShort);
  const auto import = [&](const fs::path& csv) {
    return std::vector<std::string>{"--import", csv.string(), "--replace"};
  };
  std::map<std::string, Tree> records, results;  // by the CSV's name
  for (const fs::path& csv : {long_csv, short_csv}) {
    ASSERT_TRUE(Exited(RunToEnd(DIETRECORD_PATH, import(csv), s.suite()), 0));
    ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
    records[csv.string()] = s.Record();
    results[csv.string()] = s.Results();
  }
  ASSERT_NE(results[long_csv.string()], results[short_csv.string()]);

  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path& csv = round % 2 == 0 ? long_csv : short_csv;
    const pid_t record = Start(DIETRECORD_PATH, import(csv), s.suite(), s.top() / "r.stderr");
    const pid_t scan = Start(DIETSCAN_PATH, {}, s.suite(), s.top() / "s.stderr");
    const int record_status = Wait(record);
    const int scan_status = Wait(scan);
    EXPECT_TRUE(record_status != -1 && WIFEXITED(record_status) && WEXITSTATUS(record_status) == 0)
        << Read(s.top() / "r.stderr");
    EXPECT_TRUE(scan_status != -1 && WIFEXITED(scan_status) && WEXITSTATUS(scan_status) == 0)
        << Read(s.top() / "s.stderr");
    const Tree now = s.Results();
    EXPECT_TRUE(now == results[long_csv.string()] || now == results[short_csv.string()])
        << ::testing::PrintToString(now);
    EXPECT_EQ(s.Record(), records[csv.string()]);
    EXPECT_EQ(s.Machinery(), std::vector<std::string>{});
  }
}

// The dialogue on a terminal, as the other programs of the suite run there:
// keys one at a time in raw mode, typed lines with Enter, a typed UTF-8
// letter taken as code page 437, and the terminal as it was at the end.
TEST(DietRecordOnATerminal, KeysAndLinesAndTheTerminalGivenBack) {
  Scratch s;
  rt::testing::PtyRun run;
  run.Start(std::vector<std::string>{DIETRECORD_PATH}, s.suite());
  ASSERT_TRUE(run.ReadUntilShown("Press the number of what you want to do."));
  EXPECT_TRUE(run.Raw());
  run.Type("1");
  ASSERT_TRUE(run.ReadUntilShown("Type words of the food's name, or its code (nothing to go back)?"));
  run.Type("milk whole\r");
  ASSERT_TRUE(run.ReadUntilShown("Which food (its number, nothing to search again)?"));
  run.Type("1\r");
  ASSERT_TRUE(run.ReadUntilShown("How much (1, 1.5, 1/2, 2 cups, 1 tbsp, or a weight: 100 g)?"));
  run.Type("1\r");
  ASSERT_TRUE(run.ReadUntilShown("Press the number of the measure."));
  run.Type("3");
  ASSERT_TRUE(run.ReadUntilShown("Description (nothing for the food's name)?"));
  run.Type("Caf\xC3\xA9 au lait\r");
  ASSERT_TRUE(run.ReadUntilShown("Press Y to take this entry, any other key to leave it."));
  run.Type("y");
  ASSERT_TRUE(run.ReadUntilShown("The record has changes that are not saved."));
  run.Type("5");
  ASSERT_TRUE(run.ReadUntilShown("The diet record is saved: 1 day, 1 entry."));
  run.Type("6");
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(run.ModeAsBefore());
  EXPECT_EQ(Read(s.data() / (kStem + "E1")).substr(0, 12), "Caf\x82 au lait");
}

// A suite holding the short record, and the dialogue on a terminal with one
// change made to it (entry 1 of breakfast deleted), its standard error into
// a file.
class UnsavedOnATerminal {
 public:
  UnsavedOnATerminal() {
    const Ended imported = RunToEnd(DIETRECORD_PATH, {"--import", s.Csv("short.csv", kShort).string()},
                                    s.suite());
    if (!Exited(imported, 0)) throw std::runtime_error("no record: " + imported.err);
    before = s.Record();
  }
  ::testing::AssertionResult StartWithAChange() {
    run.Start(std::vector<std::string>{DIETRECORD_PATH}, s.suite(), s.top() / "stderr");
    if (auto shown = run.ReadUntilShown("Press the number of what you want to do."); !shown) return shown;
    run.Type("2");
    if (auto shown = run.ReadUntilShown("nothing to go back)?"); !shown) return shown;
    run.Type("1\r");
    if (auto shown = run.ReadUntilShown("Press Y to delete it"); !shown) return shown;
    run.Type("y");
    return run.ReadUntilShown("Entry 1 is deleted.");
  }
  std::string Err() const { return Read(s.top() / "stderr"); }

  Scratch s;
  Tree before;
  rt::testing::PtyRun run;
};

const char kOneUnsaved[] = "The record has 1 change that is not saved.";

// Ctrl-C with a change not saved asks, whether at the menu or in the middle
// of an entry: S saves and leaves, L leaves the record as it was, any other
// key goes on. Without a change, Ctrl-C ends the dialogue at once.
TEST(DietRecordOnATerminal, CtrlCWithUnsavedChangesAsks) {
  for (const char answer : {'S', 'L', 'g'}) {
    SCOPED_TRACE(std::string("answer ") + answer);
    UnsavedOnATerminal t;
    ASSERT_TRUE(t.StartWithAChange());
    t.run.Type("\x03");
    ASSERT_TRUE(t.run.ReadUntilShown(kOneUnsaved));
    EXPECT_TRUE(t.run.ReadUntilShown("Press S to save the record and leave, L to leave without saving it,"));
    t.run.Type(std::string(1, answer));
    if (answer == 'g') {
      ASSERT_TRUE(t.run.ReadUntilShown("Press the number of what you want to do."));
      t.run.Type("1");  // an entry begun, then Ctrl-C
      ASSERT_TRUE(t.run.ReadUntilShown("or its code (nothing to go back)?"));
      t.run.Type("milk\x03");
      ASSERT_TRUE(t.run.ReadUntilShown(kOneUnsaved));
      t.run.Type("L");
    }
    const int status = t.run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << t.Err();
    EXPECT_TRUE(t.run.ModeAsBefore());
    if (answer == 'S') {
      EXPECT_NE(t.s.Record(), t.before);
      EXPECT_EQ(t.s.Record()["12345678.9F1"], "0,1,0,0,0,0\r\n");
    } else {
      EXPECT_EQ(t.s.Record(), t.before);
      EXPECT_TRUE(t.run.screen().Shows("The diet record was left as it was; 1 change was not saved."));
    }
  }
  UnsavedOnATerminal t;
  t.run.Start(std::vector<std::string>{DIETRECORD_PATH}, t.s.suite(), t.s.top() / "stderr");
  ASSERT_TRUE(t.run.ReadUntilShown("Press the number of what you want to do."));
  t.run.Type("\x03");
  const int status = t.run.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(t.run.ModeAsBefore());
}

// Where nobody can be asked, a hang-up or a signal ends the dialogue with
// the record as it was saved, and standard error tells what was not saved;
// so does the end of scripted keys.
TEST(DietRecordOnATerminal, ASignalLeavesTheSavedRecordAndTellsWhatWasNotSaved) {
  for (const int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signo));
    UnsavedOnATerminal t;
    ASSERT_TRUE(t.StartWithAChange());
    ASSERT_TRUE(t.run.Signal(signo));
    const int status = t.run.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo) << status;
    EXPECT_TRUE(t.run.ModeAsBefore());
    EXPECT_EQ(t.Err(),
              "dietrecord: 1 change to the diet record was not saved; the saved record is as it "
              "was.\n");
    EXPECT_EQ(t.s.Record(), t.before);
    EXPECT_EQ(t.s.Machinery(), std::vector<std::string>{});
  }
}

// While the dialogue asks whether to replace a record another program
// changed, it holds no lock: an analysis started then finishes.
TEST(DietRecordOnATerminal, AProgramStartedWhileTheDialogueWaitsForAKeyFinishes) {
  UnsavedOnATerminal t;
  ASSERT_TRUE(t.StartWithAChange());
  const Ended replaced = RunToEnd(
      DIETRECORD_PATH, {"--import", t.s.Csv("other.csv", kHeader + "1,BFST,57,2,a cup,Milk\n").string(),
                        "--replace"},
      t.s.suite());
  ASSERT_TRUE(Exited(replaced, 0)) << replaced.err;
  const Tree other = t.s.Record();
  t.run.Type("5");
  ASSERT_TRUE(t.run.ReadUntilShown("Press Y to replace it with the one shown here, any other key to keep it."));
  for (const char* program : {DIETSCAN_PATH, DIETRECORD_PATH}) {
    const std::vector<std::string> arguments =
        program == std::string(DIETSCAN_PATH) ? std::vector<std::string>{}
                                              : std::vector<std::string>{"--list-record"};
    const Ended ended = RunToEnd(program, arguments, t.s.suite());
    EXPECT_TRUE(Exited(ended, 0)) << program << ": " << ended.status << " " << ended.err;
    EXPECT_TRUE(t.run.Running());
  }
  // Ctrl-C at that question asks about the changes; saving them from there
  // asks about the other program's record again, and Ctrl-C there too.
  t.run.Type("\x03");
  ASSERT_TRUE(t.run.ReadUntilShown(kOneUnsaved));
  t.run.Type("S");
  ASSERT_TRUE(t.run.ReadUntilShown("Press Y to replace it with the one shown here, any other key to keep it."));
  t.run.Type("\x03");
  ASSERT_TRUE(t.run.ReadUntilShown(kOneUnsaved));
  t.run.Type("S");
  ASSERT_TRUE(t.run.ReadUntilShown("Press Y to replace it with the one shown here, any other key to keep it."));
  t.run.Type("n");
  ASSERT_TRUE(t.run.ReadUntilShown("Nothing was saved; the record on file is the other program's."));
  t.run.Type("6");
  ASSERT_TRUE(t.run.ReadUntilShown(kOneUnsaved));
  t.run.Type("L");
  const int status = t.run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(t.s.Record(), other);
}

// The listing on a terminal moves with the keys a person expects.
TEST(DietRecordOnATerminal, TheListingScrollsWithArrowsPagesHomeAndEnd) {
  Scratch s;
  const Ended imported = RunToEnd(DIETRECORD_PATH, {"--import", SAMPLE_RECORD}, s.suite());
  ASSERT_TRUE(Exited(imported, 0)) << imported.err;
  const Ended listed = RunToEnd(DIETRECORD_PATH, {"--list-record"}, s.suite());
  ASSERT_TRUE(Exited(listed, 0)) << listed.err;
  const size_t lines = static_cast<size_t>(std::count(listed.out.begin(), listed.out.end(), '\n'));
  ASSERT_GT(lines, 44u);
  const std::string of = " of " + std::to_string(lines) + ".";
  const std::string last_top = std::to_string(lines - 21);
  rt::testing::PtyRun run;
  run.Start(std::vector<std::string>{DIETRECORD_PATH}, s.suite());
  ASSERT_TRUE(run.ReadUntilShown("Press the number of what you want to do."));
  run.Type("L");
  ASSERT_TRUE(run.ReadUntilShown("Lines 1 to 22" + of));
  const struct {
    const char* keys;
    std::string shown;
  } steps[] = {
      {"\x1b[B", "Lines 2 to 23" + of},     {"\x1b[6~", "Lines 23 to 44" + of},
      {"\x1b[A", "Lines 22 to 43" + of},    {"\x1b[5~", "Lines 1 to 22" + of},
      {"\x1b[F", "Lines " + last_top + " to " + std::to_string(lines) + of},
      {"\x1b[H", "Lines 1 to 22" + of},
  };
  for (const auto& step : steps) {
    run.Type(step.keys);
    EXPECT_TRUE(run.ReadUntilShown(step.shown)) << step.shown;
  }
  // The first lines are those --list-record prints.
  const std::string first_line = listed.out.substr(0, listed.out.find('\n'));
  EXPECT_TRUE(run.screen().Shows(first_line));
  run.Type("x");
  ASSERT_TRUE(run.ReadUntilShown("Press the number of what you want to do."));
  run.Type("6");
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
