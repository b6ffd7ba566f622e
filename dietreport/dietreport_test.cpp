#include "dietreport/dietreport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

using testing::kRoot;
using Args = std::vector<std::string>;

// What a command line answers; nothing when the report is to run.
std::optional<rt::BatchResult> AnswerOf(const Args& args) {
  const rt::Parsed<Options> parsed = ParseOptions(args);
  if (const auto* answer = std::get_if<rt::BatchResult>(&parsed)) return *answer;
  return std::nullopt;
}

// The options of a command line that runs (default ones, and a failed
// expectation, for one that does not).
Options OptionsOf(const Args& args) {
  const rt::Parsed<Options> parsed = ParseOptions(args);
  const auto* options = std::get_if<Options>(&parsed);
  EXPECT_NE(options, nullptr) << args.size();
  return options != nullptr ? *options : Options();
}

// The parsing itself is the shared parser's (its tests hold the report's
// options too); here the answers as the program gives them and its own
// checks of the values.
TEST(ParseOptions, AnswersAsEveryProgramAndChecksItsOwnOptions) {
  const std::string try_help = "Try 'dietreport --help' for more information.\n";
  const std::string invalid = "dietreport: invalid user number ";
  const std::string digits = " (1 to 9 digits, from 1 to 999999999)\n" + try_help;
  const std::string invalid_age = "dietreport: invalid age ";
  const std::string age_rule =
      " (whole years from 1 to 130; the reference intakes of infants are set by month)\n" +
      try_help;
  const struct {
    Args args;
    int status;  // -1: the report runs
    std::string out, err;  // out "help"/"version" stand for those texts
  } cases[] = {
      {{}, -1, "", ""},
      {{"--help"}, 0, "help", ""},
      {{"--hel"}, 0, "help", ""},
      {{"--he"}, 2, "",
       "dietreport: option '--he' is ambiguous; possibilities: '--height' '--help'\n" + try_help},
      {{"report.txt", "--help"}, 0, "help", ""},
      {{"--version", "--help"}, 0, "version", ""},
      // The command line is read whole before the values are checked.
      {{"--user", "0", "--help"}, 0, "help", ""},
      {{"--bogus", "--help"}, 2, "", "dietreport: unrecognized option '--bogus'\n" + try_help},
      // No option without a name: "--=" names none.
      {{"--="}, 2, "", "dietreport: unrecognized option '--='\n" + try_help},
      {{"report.txt"}, 2, "", "dietreport: extra operand 'report.txt'\n" + try_help},
      {{"--user"}, 2, "", "dietreport: option '--user' requires an argument\n" + try_help},
      {{"--ascii=yes"}, 2, "", "dietreport: option '--ascii' doesn't allow an argument\n" + try_help},
      {{"--user", "0"}, 2, "", invalid + "'0'" + digits},
      {{"--user="}, 2, "", invalid + "''" + digits},
      {{"--us=1234567890"}, 2, "", invalid + "'1234567890'" + digits},
      {{"--user", "..\\x"}, 2, "", invalid + "'..\\x'" + digits},
      {{"--user", "+12"}, 2, "", invalid + "'+12'" + digits},
      {{"--user", "1\x1b[2J"}, 2, "", invalid + "'1\\x1b[2J'" + digits},
      {{"--user", "--csv"}, 2, "", invalid + "'--csv'" + digits},
      {{"--user", "1", "--user", "0"}, 2, "", invalid + "'0'" + digits},
      {{"--csv", "--json"}, 2, "",
       "dietreport: --csv, --json and --html cannot be used together\n" + try_help},
      {{"--j", "--ascii", "--cs"}, 2, "",
       "dietreport: --csv, --json and --html cannot be used together\n" + try_help},
      {{"--html", "--csv"}, 2, "",
       "dietreport: --csv, --json and --html cannot be used together\n" + try_help},
      {{"--csv", "--csv", "--ascii", "--user=000000001"}, -1, "", ""},
      {{"--sex", "female"}, 2, "",
       "dietreport: --sex needs --age: the reference intakes are by sex and age\n" + try_help},
      {{"--age", "40"}, 2, "",
       "dietreport: --age needs --sex: the reference intakes are by sex and age\n" + try_help},
      {{"--sex", "woman", "--age", "40"}, 2, "",
       "dietreport: invalid sex 'woman' (female or male)\n" + try_help},
      {{"--sex", "female", "--age", "0"}, 2, "", invalid_age + "'0'" + age_rule},
      {{"--sex", "male", "--age", "4O"}, 2, "", invalid_age + "'4O'" + age_rule},
      {{"--age=131", "--sex=male"}, 2, "", invalid_age + "'131'" + age_rule},
      {{"--age", "-5", "--sex=male"}, 2, "", invalid_age + "'-5'" + age_rule},
      {{"--sources", "FOO"}, 2, "",
       "dietreport: unknown nutrient 'FOO' (a code such as CALO or a name such as \"Food "
       "energy\")\n" + try_help},
      {{"--sources", "Folic acid"}, 2, "",
       "dietreport: unknown nutrient 'Folic acid' (a code such as CALO or a name such as "
       "\"Food energy\")\n" + try_help},
  };
  const std::string with_sex = "--sex female --age 30 ";
  const std::string kOldValuesRefused =
      "--old-daily-values with --sex and --age needs --csv or --json: the report and the page "
      "then show the reference intakes, not the Daily Values";
  const struct {
    std::string args;  // split at blanks
    std::string complaint;
  } refusals[] = {
      {with_sex + "--height 0 --weight 60 --activity low", "invalid height '0' (cm from 50 to 272)"},
      {with_sex + "--height 49.9 --weight 60 --activity low", "invalid height '49.9' (cm from 50 to 272)"},
      {with_sex + "--height 300 --weight 60 --activity low", "invalid height '300' (cm from 50 to 272)"},
      {with_sex + "--height 1.65 --weight 60 --activity low", "invalid height '1.65' (cm from 50 to 272)"},
      {with_sex + "--height -170 --weight 60 --activity low", "invalid height '-170' (cm from 50 to 272)"},
      {with_sex + "--height 1e2 --weight 60 --activity low", "invalid height '1e2' (cm from 50 to 272)"},
      {with_sex + "--height 170 --weight 9 --activity low", "invalid weight '9' (kg from 10 to 635)"},
      {with_sex + "--height 170 --weight 700 --activity low", "invalid weight '700' (kg from 10 to 635)"},
      {with_sex + "--height 170 --weight 6.0.1 --activity low", "invalid weight '6.0.1' (kg from 10 to 635)"},
      {with_sex + "--height 170 --weight 60 --activity sedentary",
       "invalid activity 'sedentary' (inactive, low, active or very)"},
      {with_sex + "--height 170 --weight 60 --activity Low", "invalid activity 'Low' (inactive, low, active or very)"},
      {with_sex + "--height 170 --weight 60",
       "--height, --weight and --activity go together: the energy equations take all three"},
      {"--height 170 --weight 60 --activity low",
       "--height, --weight and --activity need --sex and --age: the energy equations are by sex and age"},
      {with_sex + "--pregnant --lactating", "--pregnant and --lactating cannot be used together"},
      {with_sex + "--old-daily-values", kOldValuesRefused},
      {"--old-daily-values --html page.html " + with_sex, kOldValuesRefused},
      {"--pregnant", "--pregnant needs --sex female and --age"},
      {"--sex male --age 30 --lactating", "--lactating needs --sex female"},
      {"--sex female --age 13 --pregnant",
       "--pregnant needs an --age from 14 to 50: the groups the reference intakes set"},
      {"--sex female --age 51 --lactating",
       "--lactating needs an --age from 14 to 50: the groups the reference intakes set"},
  };
  for (const auto& c : refusals) {
    Args args;
    std::istringstream words(c.args);
    for (std::string word; words >> word;) args.push_back(word);
    const std::optional<rt::BatchResult> answer = AnswerOf(args);
    ASSERT_TRUE(answer) << c.args;
    EXPECT_EQ(answer->status, 2) << c.args;
    EXPECT_EQ(answer->err, "dietreport: " + c.complaint + "\n" + try_help) << c.args;
  }
  {
    const Args args = {"--sex",    "female", "--age",      "16",   "--lactating",
                       "--height", "158.5",  "--weight",   "52",   "--activity",
                       "very",     "--html", "page.html",  "--client", "Ann"};
    ASSERT_FALSE(AnswerOf(args));
    const Options options = OptionsOf(args);
    EXPECT_EQ(options.life_stage->condition, Condition::kLactating);
    EXPECT_EQ(options.body->height_cm, 158.5);
    EXPECT_EQ(options.body->activity, Activity::kVery);
    EXPECT_EQ(options.format, Format::kHtml);
    EXPECT_EQ(options.html_file, "page.html");
    EXPECT_FALSE(options.old_daily_values);
    EXPECT_EQ(options.client, "Ann");
  }
  // The old Daily Values are shown beside the reference intakes only in
  // CSV and JSON, which hold both; alone, every form shows them.
  for (const Args& args : {Args{"--old-daily-values"}, Args{"--html", "--old-daily-values"},
                           Args{"--sex", "male", "--age", "40", "--csv", "--old-daily-values"},
                           Args{"--old-daily-values", "--json", "--sex", "male", "--age", "40"}}) {
    EXPECT_TRUE(OptionsOf(args).old_daily_values) << args.size();
  }
  for (const auto& c : cases) {
    const std::optional<rt::BatchResult> answer = AnswerOf(c.args);
    std::string what;
    for (const std::string& arg : c.args) what += " [" + arg + "]";
    EXPECT_EQ(answer.has_value(), c.status != -1) << what;
    const rt::BatchResult outcome = answer.value_or(rt::BatchResult{-1, "", ""});
    EXPECT_EQ(outcome.status, c.status) << what;
    if (c.out == "help") {
      EXPECT_EQ(outcome.out, rt::HelpText(kUsage, kOptions)) << what;
    } else if (c.out == "version") {
      EXPECT_EQ(outcome.out, rt::VersionText("dietreport")) << what;
    } else {
      EXPECT_EQ(outcome.out, c.out) << what;
    }
    EXPECT_EQ(outcome.err, c.err) << what;
  }
  const struct {
    Args args;
    Format format;
    bool ascii, meals, days;
    std::string user;
    int age;  // 0: no life stage
    Sex sex;
  } settings[] = {
      {{}, Format::kText, false, false, false, "", 0, Sex::kFemale},
      {{"--json", "--ascii", "--user", "000000001"}, Format::kJson, true, false, false,
       "000000001", 0, Sex::kFemale},
      {{"--cs", "--u=987654321", "--us", "12"}, Format::kCsv, false, false, false, "12", 0,
       Sex::kFemale},
      {{"--meals", "--days", "--sex", "male", "--age", "040"}, Format::kText, false, true, true, "",
       40, Sex::kMale},
      {{"--ag=1", "--se=female"}, Format::kText, false, false, false, "", 1, Sex::kFemale},
  };
  const struct {
    Args args;
    std::optional<int> sources;
  } sources[] = {
      {{}, std::nullopt},
      {{"--sources"}, -1},
      {{"--sources", "--csv"}, -1},
      {{"--so", "vitamin c"}, suite::VITC},
      {{"--sources=fola", "--json"}, suite::FOLA},
  };
  for (const auto& c : sources) {
    EXPECT_EQ(OptionsOf(c.args).sources, c.sources);
  }
  for (const auto& c : settings) {
    const Options options = OptionsOf(c.args);
    EXPECT_EQ(options.format, c.format);
    EXPECT_EQ(options.ascii, c.ascii);
    EXPECT_EQ(options.meals, c.meals);
    EXPECT_EQ(options.days, c.days);
    EXPECT_EQ(options.user, c.user);
    EXPECT_EQ(options.life_stage.has_value(), c.age != 0);
    if (options.life_stage) {
      EXPECT_EQ(options.life_stage->age, c.age);
      EXPECT_EQ(options.life_stage->sex, c.sex);
    }
  }
}

TEST(RunDietReport, ReadsTheUserOfTheNumberFileOrTheOneNamed) {
  rt::MemoryFileSystem fs;
  testing::ResultFiles first(1);
  first.WriteTo(fs);
  testing::ResultFiles second(2);
  second.ssn = "987654321";
  second.set.day_count = 2;
  const std::string stem = std::string(kRoot) + "/MORVADEX/98765432.1";
  fs.AddFile(stem + "H", second.H());
  fs.AddFile(stem + "L", second.L());
  fs.AddFile(stem + "M", second.M());
  fs.AddFile(stem + "N", second.N());

  rt::BatchResult outcome = RunDietReport({}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out.rfind("Diet report for user 123456789: 1 day analysed (day 1)\n", 0), 0u);

  outcome = RunDietReport({"--user", "987654321", "--csv"}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("percent of upper level,day 1,day 2,BFST"), std::string::npos);
}

// The page replaces the file named, and only it: a file beside it whose
// name a fixed temporary name could take stays as it was, and no
// temporary is left.
TEST(RunDietReport, ThePageReplacesTheFileNamedAndNoOther) {
  rt::MemoryFileSystem fs;
  testing::ResultFiles(1).WriteTo(fs);
  const std::string dir = std::string(kRoot) + "/pages";
  fs.AddFile(dir + "/page.html", "old page");
  fs.AddFile(dir + "/page.html.part", "the user's notes");
  const rt::BatchResult outcome = RunDietReport({"--html", "pages/page.html"}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, "");
  std::map<std::string, std::string> pages;
  for (const auto& [path, contents] : fs.Files()) {
    if (path.rfind(dir + "/", 0) == 0) pages[path.substr(dir.size() + 1)] = contents;
  }
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages["page.html.part"], "the user's notes");
  EXPECT_EQ(pages["page.html"].rfind("<!DOCTYPE html>\n", 0), 0u);
}

// Without FILE, and with "-" for it, the page goes to standard output and
// no file is made; "pages/-" names a file.
TEST(RunDietReport, ThePageWithoutFileOrWithHyphenGoesToStandardOutput) {
  for (const Args& args : {Args{"--html"}, Args{"--html", "-"}, Args{"--html=-"},
                           Args{"--html", "-", "--ascii"}, Args{"--html="}}) {
    SCOPED_TRACE(args.back());
    rt::MemoryFileSystem fs;
    testing::ResultFiles(1).WriteTo(fs);
    const auto before = fs.Files();
    const rt::BatchResult outcome = RunDietReport(args, fs, kRoot);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_TRUE(fs.Files() == before) << "a file was written";
  }
  rt::MemoryFileSystem fs;
  testing::ResultFiles(1).WriteTo(fs);
  fs.AddDirectory(std::string(kRoot) + "/pages");
  const rt::BatchResult outcome = RunDietReport({"--html", "pages/-"}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  const std::string* page = fs.Contents(std::string(kRoot) + "/pages/-");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->rfind("<!DOCTYPE html>\n", 0), 0u);
}

// The page never replaces a file the report reads, nor lands in the
// suite's data folders, by whatever path FILE reaches them (a second path
// of a folder too); a FILE that does not exist yet counts by its folder.
// The refusal is one line and leaves every file as it was.
TEST(RunDietReport, ThePageIsWrittenOverNoFileOfTheSuite) {
  const std::string reads = "a file the report reads";
  const std::string data = "a folder of the suite's data";
  const struct {
    std::string file;
    std::string cause;  // "": the page is written
  } cases[] = {
      {"MORVADEX/12345678.9H", "it is MORVADEX\\12345678.9H, " + reads},
      {"/suite/MORVADEX/12345678.9N", "it is MORVADEX\\12345678.9N, " + reads},
      {"tempstor/ssn", "it is tempstor\\ssn, " + reads},
      {"again/12345678.9L", "it is MORVADEX\\12345678.9L, " + reads},
      {"MORVADEX/page.html", "it lies in MORVADEX, " + data},
      {"again/page.html", "it lies in MORVADEX, " + data},
      {"MORVADEX/compact/page.html", "it lies in MORVADEX, " + data},
      {"aNEW#/100/page.html", "it lies in aNEW#, " + data},
      {"tempstor/page.html", "it lies in tempstor, " + data},
      {"MORVADEX", "it lies in MORVADEX, " + data},
      {"page.html", ""},
      {"pages/MORVADEX", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    rt::MemoryFileSystem fs;
    testing::ResultFiles(1).WriteTo(fs);
    fs.AddDirectory(std::string(kRoot) + "/MORVADEX/compact");
    fs.AddFile(std::string(kRoot) + "/aNEW#/100/57", "a food");
    fs.AddDirectory(std::string(kRoot) + "/pages");
    fs.Bind(std::string(kRoot) + "/again", std::string(kRoot) + "/MORVADEX");
    const auto before = fs.Files();
    const rt::BatchResult outcome = RunDietReport({"--html", c.file}, fs, kRoot);
    EXPECT_EQ(outcome.out, "");
    if (c.cause.empty()) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(fs.Files().size(), before.size() + 1);
      continue;
    }
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "dietreport: cannot write " + c.file + ": " + c.cause + "\n");
    EXPECT_TRUE(fs.Files() == before) << "a file of the suite changed";
  }
}

TEST(RunDietReport, AFailureIsOneLineOnErrAndNothingOnOut) {
  const struct {
    std::string ssn;  // contents of tempstor/ssn; "-" for none
    int status;
    std::string err;
  } cases[] = {
      {"-", 1, "dietreport: cannot open tempstor\\ssn: no such file\n"},
      {"", 1, "dietreport: cannot read tempstor\\ssn: read past the end of the file\n"},
      {"000000000\r\n", 2,
       "dietreport: cannot use tempstor\\ssn: the user number is not from 1 to 999999999\n"},
      {"1000000000\r\n", 2,
       "dietreport: cannot use tempstor\\ssn: the user number is not from 1 to 999999999\n"},
      {"555555555\r\n", 1, "dietreport: no diet analysis for user 555555555; run dietscan first\n"},
      {"1\\..\\..\\Z\r\n", 2,
       "dietreport: cannot use tempstor\\ssn: the user number would name files outside MORVADEX\n"},
  };
  for (const auto& c : cases) {
    rt::MemoryFileSystem fs;
    testing::ResultFiles(1).WriteTo(fs);
    const std::string ssn = std::string(kRoot) + "/tempstor/ssn";
    fs.Remove(ssn);
    if (c.ssn != "-") fs.AddFile(ssn, c.ssn);
    for (const Args& args : {Args{}, Args{"--json"}}) {
      const rt::BatchResult outcome = RunDietReport(args, fs, kRoot);
      EXPECT_EQ(outcome.status, c.status) << c.ssn;
      EXPECT_EQ(outcome.out, "") << c.ssn;
      EXPECT_EQ(outcome.err, c.err) << c.ssn;
    }
  }
}

TEST(RunDietReport, AHyphenatedNumberNamesTheFilesTheAnalysisWrote) {
  rt::MemoryFileSystem fs;
  testing::ResultFiles files(1);
  files.ssn = "123-45-6789";
  files.WriteTo(fs);  // stem MORVADEX\123-45-6.7
  const rt::BatchResult outcome = RunDietReport({"--ascii"}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("Diet report for user 123-45-6789: 1 day analysed (day 1)\n", 0),
            0u);
}

}  // namespace
}  // namespace dietreport
