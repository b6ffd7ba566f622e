// What every program of the suite does the same way, as real processes: the
// frame's endings (a failure, a standard output that cannot be written,
// closed or past the file size limit), any user by --user without the
// number file being changed, the list of users, and the one line of a
// program started outside a suite.
//
// Every wait has a deadline; nothing here asserts on time.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/testing/scratch_directory.h"
#include "tests/new_suite_scratch.h"
#include "tests/processes.h"

namespace {

namespace fs = std::filesystem;
using namespace processes;
using rt::testing::ReadWholeFile;
using rt::testing::WriteWholeFile;

const std::string kNoSuite =
    ": not a suite's directory (dietrecord --new-suite DIR makes a suite)\n";

// A new suite of user 123456789, its record the sample's.
class Scratch : public NewSuiteScratch {
 public:
  Scratch() {
    const Ended imported = RunToEnd(DIETRECORD_PATH, {"--import", SAMPLE_RECORD}, suite());
    if (!Exited(imported, 0)) throw std::runtime_error("no record: " + imported.err);
  }
};

// The run with standard output closed: status and standard error.
Ended RunWithStdoutClosed(const std::string& program, const std::vector<std::string>& arguments,
                          const fs::path& dir) {
  const fs::path err = dir / ".." / "closed.stderr";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || err_fd < 0 || dup2(in, 0) != 0 || dup2(err_fd, 2) != 2 ||
        chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    close(1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Ended ended;
  ended.status = Wait(pid);
  ended.err = ReadWholeFile(err);
  fs::remove(err);
  return ended;
}

// Each program's run that writes to standard output, and the frame's three
// ways of ending otherwise: a failure of the run (one line, nothing on
// standard output), standard output closed, and standard output past the
// file size limit (SIGXFSZ ignored, the write refused as too large).
TEST(EveryProgramFrame, AFailureAndAStandardOutputThatCannotBeWrittenEndWithStatusOne) {
  Scratch s;
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
  const struct {
    std::string name, program;
    std::vector<std::string> writing, failing;
    std::string failure;
  } cases[] = {
      {"dietreport", DIETREPORT_PATH, {"--days"}, {"--user", "42"},
       "dietreport: no diet analysis for user 42; run dietscan first\n"},
      {"dietrecord", DIETRECORD_PATH, {"--export"}, {"--export", "--user", "42"},
       "dietrecord: user 42 has no diet record (MORVADEX\\42.G).\n"},
      // dietscan's results are written past a file size limit as well: its
      // help is what writes to standard output alone.
      {"dietscan", DIETSCAN_PATH, {"--help"}, {"--user", "42"},
       "dietscan: cannot open MORVADEX\\42.G: no such file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ended failed = RunToEnd(c.program, c.failing, s.suite());
    EXPECT_TRUE(Exited(failed, 1)) << failed.status;
    EXPECT_EQ(failed.err, c.failure);
    if (c.name != "dietscan") {
      EXPECT_EQ(failed.out, "");
    }

    const Ended closed = RunWithStdoutClosed(c.program, c.writing, s.suite());
    EXPECT_TRUE(Exited(closed, 1)) << closed.status;
    EXPECT_EQ(closed.err, c.name + ": cannot write to standard output: Bad file descriptor\n");

    const Ended limited = RunToEnd(c.program, c.writing, s.suite(), 100);
    EXPECT_TRUE(Exited(limited, 1)) << limited.status;
    EXPECT_EQ(limited.err, c.name + ": cannot write to standard output: file too large\n");
    EXPECT_EQ(limited.out.size(), 100u);
  }
}

// A second client, recorded, analysed and reported by --user: the number
// file is never changed, the first user's files neither, and the second
// user's analysis of the same record is the first one's.
TEST(EveryProgramUser, ASecondClientIsRecordedAnalysedAndReportedByNumber) {
  Scratch s;
  const std::string ssn = ReadWholeFile(s.suite() / "tempstor" / "ssn");
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
  const auto first = rt::testing::FilesBelow(s.data());

  const Ended imported =
      RunToEnd(DIETRECORD_PATH, {"--import", SAMPLE_RECORD, "--user", "42"}, s.suite());
  ASSERT_TRUE(Exited(imported, 0)) << imported.err;
  const Ended analysed = RunToEnd(DIETSCAN_PATH, {"--user", "42"}, s.suite());
  ASSERT_TRUE(Exited(analysed, 0)) << analysed.err;
  EXPECT_NE(analysed.out.find("The diet analysis has been completed and recorded."),
            std::string::npos);
  for (const char* letter : {"H", "L", "M", "N"}) {
    EXPECT_EQ(ReadWholeFile(s.data() / (std::string("42.") + letter)),
              first.at(std::string("12345678.9") + letter))
        << letter;
  }
  const Ended report = RunToEnd(DIETREPORT_PATH, {"--user", "42"}, s.suite());
  ASSERT_TRUE(Exited(report, 0)) << report.err;
  EXPECT_EQ(report.out.rfind("Diet report for user 42: 4 days analysed", 0), 0u);

  EXPECT_EQ(ReadWholeFile(s.suite() / "tempstor" / "ssn"), ssn);
  for (const auto& [name, contents] : first) {
    EXPECT_EQ(ReadWholeFile(s.data() / name), contents) << name;
  }
  // A number that names no user's files is refused before any is read.
  const Ended refused = RunToEnd(DIETSCAN_PATH, {"--user", "1\\..\\x"}, s.suite());
  EXPECT_TRUE(Exited(refused, 2));
  EXPECT_EQ(refused.err,
            "dietscan: invalid user number '1\\..\\x' (1 to 9 digits, from 1 to 999999999)\n"
            "Try 'dietscan --help' for more information.\n");
}

// The users with a record, in the order of their numbers, each with whether
// its analysis is newer than its record.
TEST(EveryProgramUser, TheListShowsEachUserWithARecord) {
  Scratch s;
  const std::string short_record =
      "day,meal,code,amount,measure,description\n1,BFST,57,1,a cup,Milk\n1,LUNCH,57,2,a cup,Milk\n"
      "2\n";
  WriteWholeFile(s.top() / "short.csv", short_record);
  ASSERT_TRUE(Exited(RunToEnd(DIETRECORD_PATH,
                              {"--import", (s.top() / "short.csv").string(), "--user", "42"},
                              s.suite()),
                     0));
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {}, s.suite()), 0));
  ASSERT_TRUE(Exited(RunToEnd(DIETSCAN_PATH, {"--user", "42"}, s.suite()), 0));
  // User 42's record changed after its analysis; user 7 has results only.
  const auto analysed = fs::last_write_time(s.data() / "42.N");
  fs::last_write_time(s.data() / "42.E2", analysed + std::chrono::seconds(5));
  WriteWholeFile(s.data() / "7.N", " 1\r\n");

  const Ended listed = RunToEnd(DIETRECORD_PATH, {"--list"}, s.suite());
  ASSERT_TRUE(Exited(listed, 0)) << listed.err;
  EXPECT_EQ(listed.out,
            "42  2 days, 2 entries, analysis older than the record\n"
            "123456789  4 days, 69 entries, analysis newer than the record\n");

  fs::remove(s.data() / "12345678.9H");
  WriteWholeFile(s.data() / "5.G", "11\r\n");  // beyond the tables
  // A day file that ends before its entries: the read fails part way, and
  // the users after it are read all the same.
  WriteWholeFile(s.data() / "6.G", "1\r\n");
  WriteWholeFile(s.data() / "6.F1", "1,0,0,0,0,0\r\n");
  WriteWholeFile(s.data() / "6.E1", "");
  EXPECT_EQ(RunToEnd(DIETRECORD_PATH, {"--list"}, s.suite()).out,
            "5  The diet record holds 11 days, more than 10.\n"
            "6  cannot read MORVADEX\\6.E1: read past the end of the file\n"
            "42  2 days, 2 entries, analysis older than the record\n"
            "123456789  4 days, 69 entries, no analysis\n");
}

// Started in a folder that is no suite, each program says so in one line
// naming what it misses, and writes nothing, neither a file nor a screen.
TEST(EveryProgramOutsideASuite, SaysSoInOneLineNamingWhatIsMissing) {
  rt::testing::ScratchDirectory empty("nosuite");
  const struct {
    std::string program;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {DIETSCAN_PATH, {}, "dietscan: cannot find MORVADEX, xcolor and tempstor\\ssn"},
      {DIETSCAN_PATH, {"--user", "42"}, "dietscan: cannot find MORVADEX and xcolor"},
      {DIETREPORT_PATH, {}, "dietreport: cannot find MORVADEX and tempstor\\ssn"},
      {DIETREPORT_PATH, {"--user", "42", "--json"}, "dietreport: cannot find MORVADEX"},
      {DIETRECORD_PATH, {}, "dietrecord: cannot find MORVADEX, aNEW#, xcolor and tempstor\\ssn"},
      {DIETRECORD_PATH, {"--find", "milk"}, "dietrecord: cannot find aNEW#"},
      {DIETRECORD_PATH, {"--export"}, "dietrecord: cannot find MORVADEX and tempstor\\ssn"},
      {DIETRECORD_PATH, {"--import", "-", "--user", "42"}, "dietrecord: cannot find MORVADEX and aNEW#"},
      {DIETRECORD_PATH, {"--list"}, "dietrecord: cannot find MORVADEX"},
      // The disk programs say so before their dialogue's first screen.
      {DISKSAVE_PATH, {}, "disksave: cannot find MORVADEX"},
      {DISKLOAD_PATH, {}, "diskload: cannot find MORVADEX"},
  };
  for (const auto& c : cases) {
    std::string shown = fs::path(c.program).filename().string();
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE(shown);
    const Ended ended = RunToEnd(c.program, c.arguments, empty.path());
    EXPECT_TRUE(Exited(ended, 1)) << ended.status;
    EXPECT_EQ(ended.err, c.err + kNoSuite);
    EXPECT_EQ(ended.out, "");
    EXPECT_TRUE(fs::is_empty(empty.path()));
  }
  // In a suite without its food database, a search says so.
  Scratch s;
  fs::remove_all(s.suite() / "aNEW#");
  const Ended find = RunToEnd(DIETRECORD_PATH, {"--find", "milk"}, s.suite());
  EXPECT_TRUE(Exited(find, 1));
  EXPECT_EQ(find.err, "dietrecord: cannot find aNEW#: the suite has no food database\n");
}

}  // namespace
