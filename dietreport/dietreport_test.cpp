#include "dietreport/dietreport.h"

#include <gtest/gtest.h>

#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

using testing::kRoot;
using Args = std::vector<std::string>;

TEST(ParseOptions, FollowsTheCommandLineConventionsOfTheSuite) {
  const std::string try_help = "Try 'dietreport --help' for more information.\n";
  const struct {
    Args args;
    int status;
    std::string out, err;  // out "usage"/"version" stand for those texts
  } cases[] = {
      {{}, -1, "", ""},
      {{"--help"}, 0, "usage", ""},
      {{"--help", "--version"}, 0, "usage", ""},
      {{"--version", "--help"}, 0, "version", ""},
      {{"--help", "--bogus"}, 0, "usage", ""},
      {{"--bogus", "--help"}, 2, "", "dietreport: unknown argument '--bogus'\n" + try_help},
      {{"report.txt"}, 2, "", "dietreport: unknown argument 'report.txt'\n" + try_help},
      {{"--user"}, 2, "", "dietreport: option '--user' requires a user number\n" + try_help},
      {{"--user", "0"},
       2,
       "",
       "dietreport: invalid user number '0' (1 to 9 digits, from 1 to 999999999)\n" + try_help},
      {{"--user=1234567890"},
       2,
       "",
       "dietreport: invalid user number '1234567890' (1 to 9 digits, from 1 to 999999999)\n" +
           try_help},
      {{"--user", "..\\x"},
       2,
       "",
       "dietreport: invalid user number '..\\x' (1 to 9 digits, from 1 to 999999999)\n" + try_help},
      {{"--csv", "--json"},
       2,
       "",
       "dietreport: --csv and --json cannot be used together\n" + try_help},
      {{"--csv", "--csv", "--ascii", "--user=000000001"}, -1, "", ""},
  };
  for (const auto& c : cases) {
    Options options;
    const Outcome outcome = ParseOptions(c.args, &options);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(outcome.status, c.status) << what;
    if (c.out == "usage") {
      EXPECT_EQ(outcome.out, kUsage);
    } else if (c.out == "version") {
      EXPECT_EQ(outcome.out.rfind("dietreport ", 0), 0u) << outcome.out;
    } else {
      EXPECT_EQ(outcome.out, c.out) << what;
    }
    EXPECT_EQ(outcome.err, c.err) << what;
  }
  Options options;
  ParseOptions({"--json", "--ascii", "--user", "000000001"}, &options);
  EXPECT_EQ(options.format, Format::kJson);
  EXPECT_TRUE(options.ascii);
  EXPECT_EQ(options.user, "000000001");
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

  Outcome outcome = RunDietReport({}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out.rfind("Diet report for user 123456789: 1 day analysed\n", 0), 0u);

  outcome = RunDietReport({"--user", "987654321", "--csv"}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(
      outcome.out.rfind("code,name,unit,daily average,percent of daily value,day 1,day 2,", 0), 0u);
}

TEST(RunDietReport, AFailureIsOneLineOnErrAndNothingOnOut) {
  const struct {
    std::string ssn;  // contents of tempstor/ssn; "-" for none
    std::string err;
  } cases[] = {
      {"-", "dietreport: cannot open tempstor\\ssn: no such file\n"},
      {"", "dietreport: cannot read tempstor\\ssn: read past the end of the file\n"},
      {"000000000\r\n",
       "dietreport: cannot use tempstor\\ssn: the user number is not from 1 to 999999999\n"},
      {"1000000000\r\n",
       "dietreport: cannot use tempstor\\ssn: the user number is not from 1 to 999999999\n"},
      {"555555555\r\n", "dietreport: cannot open MORVADEX\\55555555.5H: no such file\n"},
  };
  for (const auto& c : cases) {
    rt::MemoryFileSystem fs;
    testing::ResultFiles(1).WriteTo(fs);
    const std::string ssn = std::string(kRoot) + "/tempstor/ssn";
    fs.Remove(ssn);
    if (c.ssn != "-") fs.AddFile(ssn, c.ssn);
    for (const Args& args : {Args{}, Args{"--json"}}) {
      const Outcome outcome = RunDietReport(args, fs, kRoot);
      EXPECT_EQ(outcome.status, 1) << c.ssn;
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
  const Outcome outcome = RunDietReport({"--ascii"}, fs, kRoot);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("Diet report for user 123-45-6789: 1 day analysed\n", 0), 0u);
}

}  // namespace
}  // namespace dietreport
