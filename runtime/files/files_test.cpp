#include "runtime/files/files.h"

#include <gtest/gtest.h>
#include <math.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/testing/counting_filesystem.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/testing/faulty_filesystem.h"

namespace rt {
namespace {

using Mode = Files::Mode;

// The files the guarded commits below replace.
bool kHAndL(std::string_view name) { return name == "h" || name == "l"; }

// The message of the failure `body` ends with, or "no failure".
std::string FailureOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

class FilesTest : public ::testing::Test {
 protected:
  testing::TestRuntime t_;
  RealFileSystem fs_;
};

TEST_F(FilesTest, FieldsEndAtCommasLineEndsAndTheEndOfFileByte) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> fields;
  } cases[] = {
      {"no line end", "5", {"5"}},
      {"CRLF", "5\r\n", {"5"}},
      {"empty file", "", {}},
      {"commas and lines", "a,b\r\nc", {"a", "b", "c"}},
      {"LF, CR, CRLF and an empty line", "a\nb\rc\r\n\r\nd\n", {"a", "b", "c", "", "d"}},
      {"CR then LF then CR", "a\r\rb", {"a", "", "b"}},
      {"empty fields between commas", ",,x", {"", "", "x"}},
      {"the first delimiter ends the field, whichever comes first",
       "a\nb,c\r\nd\re,f\ng,h", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"blanks and quotes are kept", " x , \"y,z\"", {" x ", " \"y", "z\""}},
      {"0x1A ends the file", "1,2\x1a" "3,4\r\n", {"1", "2"}},
      {"0x1A first", "\x1a" "1\r\n", {}},
      {"other control bytes are data", std::string("a\tb\0c", 5), {std::string("a\tb\0c", 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_.WriteFile("MORVADEX/F", c.contents);
    Files files(fs_, t_.dir());
    files.OpenFile("morvadex\\f", 1, Mode::kInput);
    for (const std::string& field : c.fields) EXPECT_EQ(files.ReadTextField(1), field);
    EXPECT_EQ(FailureOf([&] { files.ReadTextField(1); }),
              "cannot read morvadex\\f: read past the end of the file");
    files.CloseFile(1);

    // The same fields as places in the bytes the close hands over: the
    // file up to its end-of-file byte.
    files.OpenFile("morvadex\\f", 1, Mode::kInput);
    std::vector<Files::FieldSpan> spans;
    for (size_t i = 0; i < c.fields.size(); ++i) spans.push_back(files.ReadTextFieldSpan(1));
    EXPECT_EQ(FailureOf([&] { files.ReadTextFieldSpan(1); }),
              "cannot read morvadex\\f: read past the end of the file");
    const std::string bytes = files.CloseFileTakingBytes(1);
    EXPECT_EQ(bytes, c.contents.substr(0, c.contents.find('\x1a')));
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(bytes.substr(spans[i].offset, spans[i].size), c.fields[i]) << i;
    }
  }
  Files files(fs_, t_.dir());
  files.OpenFile("morvadex\\g", 1, Mode::kOutput);
  EXPECT_EQ(FailureOf([&] { files.CloseFileTakingBytes(1); }),
            "cannot close morvadex\\g: the file is open for output");
  EXPECT_EQ(FailureOf([&] { files.CloseFileTakingBytes(2); }),
            "cannot close channel 2: no file is open on it");
}

// A channel opened again and again, for input and output, with files of
// every size in turn: each open reads its own file alone, and a field read
// into a text replaces what the text held.
TEST_F(FilesTest, EachOpenOfAChannelReadsItsOwnFile) {
  const std::string kLong = std::string(5000, 'L') + "," + std::string(300, 'M') + "\r\n";
  struct Step {
    const char* name;
    std::string contents;
    std::vector<std::string> fields;
  } steps[] = {
      {"LONG", kLong, {std::string(5000, 'L'), std::string(300, 'M')}},
      {"SHORT", "s,t", {"s", "t"}},
      {"EMPTY", "", {}},
      {"CUT", "c\x1a" + std::string(4000, 'd'), {"c"}},
      {"LONG", kLong, {std::string(5000, 'L'), std::string(300, 'M')}},
      {"ONE", "1\r\n", {"1"}},
  };
  Files files(fs_, t_.dir());
  std::string field = "held before";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    t_.WriteFile(step.name, step.contents);
    for (const int channel : {1, 2}) {
      files.OpenFile(step.name, channel, Mode::kInput);
      for (const std::string& expected : step.fields) {
        files.ReadTextField(channel, field);
        EXPECT_EQ(field, expected);
      }
      EXPECT_EQ(FailureOf([&] { files.ReadTextField(channel, field); }),
                std::string("cannot read ") + step.name + ": read past the end of the file");
      files.CloseFile(channel);
    }
    // An output between two inputs on the same channel.
    files.OpenFile("OUT", 1, Mode::kOutput);
    files.PrintNumberLine(1.5f, 1);
    files.CloseFile(1);
    files.OpenFile("OUT", 1, Mode::kInput);
    EXPECT_EQ(files.ReadTextField(1), " 1.5");
    files.CloseFile(1);
  }
}

TEST_F(FilesTest, NumberFieldsAreTheValuesOfTextFields) {
  t_.WriteFile("G", "12.5, 3\r\nabc,-.5E1\r\n");
  Files files(fs_, t_.dir());
  files.OpenFile("G", 2, Mode::kInput);
  EXPECT_EQ(files.ReadNumberField(2), 12.5);
  EXPECT_EQ(files.ReadNumberField(2), 3);
  EXPECT_EQ(files.ReadNumberField(2), 0);
  EXPECT_EQ(files.ReadNumberField(2), -5);
  EXPECT_THROW(files.ReadNumberField(2), Failure);
}

TEST_F(FilesTest, OpeningFailsWithTheDosPathAndTheCause) {
  t_.WriteFile("aNEW#/50/7", "x");
  struct Case {
    const char* dos_path;
    Mode mode;
    const char* message;
  } cases[] = {
      {"aNEW#\\50\\8", Mode::kInput, "cannot open aNEW#\\50\\8: no such file"},
      {"anew#\\50", Mode::kInput, "cannot open anew#\\50: is a directory, not a file"},
      {"aNEW#\\50\\", Mode::kInput, "cannot open aNEW#\\50\\: is a directory, not a file"},
      {"aNEW#\\50\\7\\", Mode::kInput, "cannot open aNEW#\\50\\7\\: no such directory"},
      {"aNEW#\\50", Mode::kOutput, "cannot open aNEW#\\50: is a directory, not a file"},
      {"aNEW#\\50\\", Mode::kOutput, "cannot open aNEW#\\50\\: is a directory, not a file"},
      {"NODIR\\H", Mode::kOutput, "cannot open NODIR\\H: no such file"},
      {"a/b", Mode::kInput, "cannot open a/b: invalid file name"},
      {"a/b", Mode::kOutput, "cannot open a/b: invalid file name"},
  };
  for (const Case& c : cases) {
    Files files(fs_, t_.dir());
    EXPECT_EQ(FailureOf([&] { files.OpenFile(c.dos_path, 1, c.mode); }), c.message);
    // The channel stays free after a failed open.
    EXPECT_EQ(FailureOf([&] { files.OpenFile("aNEW#\\50\\7", 1, Mode::kInput); }), "no failure");
  }
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"aNEW#/50/7"});
}

TEST_F(FilesTest, InputIsTheFileItsDosNamesLeadTo) {
  // Host names that a DOS path spells literally but does not lead to: the
  // root's parent, a name with a trailing blank.
  t_.WriteFile("G", "outside");
  t_.WriteFile("suite/G", "inside");
  t_.WriteFile("suite/a ", "blank");
  t_.WriteFile("suite/a", "plain");
  t_.WriteFile("suite/sub/x", "x");
  struct Case {
    const char* dos_path;
    const char* field;
  } cases[] = {
      {"G", "inside"},       {"..\\G", "inside"},    {"sub\\..\\..\\G", "inside"},
      {".\\G", "inside"},   {"\\G", "inside"},
      {"a ", "plain"},       {"a", "plain"},         {"SUB\\X", "x"},
  };
  for (const Case& c : cases) {
    Files files(fs_, t_.dir() + "/suite");
    files.OpenFile(c.dos_path, 1, Mode::kInput);
    EXPECT_EQ(files.ReadTextField(1), c.field) << c.dos_path;
    files.CloseFile(1);
  }
}

// What stands where a file should be read: only a regular file of at most
// kMaxInputBytes is; anything else fails at once, naming the DOS path.
TEST_F(FilesTest, OnlyRegularFilesWithinTheCapAreRead) {
  t_.MakeDir("MORVADEX/E1");
  ASSERT_EQ(mkfifo((t_.dir() + "/MORVADEX/E2").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (t_.dir() + "/MORVADEX/E3").c_str()), 0);
  t_.WriteFile("MORVADEX/E4", std::string(kMaxInputBytes + 1, '1'));
  t_.WriteFile("MORVADEX/E5", std::string(kMaxInputBytes, '1'));
  struct Case {
    const char* dos_path;
    const char* message;
  } cases[] = {
      {"MORVADEX\\E1", "cannot open MORVADEX\\E1: is a directory, not a file"},
      {"MORVADEX\\E2", "cannot open MORVADEX\\E2: not a file (a pipe or a device)"},
      {"morvadex\\e2", "cannot open morvadex\\e2: not a file (a pipe or a device)"},
      {"MORVADEX\\E3", "cannot open MORVADEX\\E3: not a file (a pipe or a device)"},
      {"MORVADEX\\E4", "cannot open MORVADEX\\E4: file too large"},
      {"aNEW#\\\\701", "cannot open aNEW#\\\\701: no such directory"},
  };
  for (const Case& c : cases) {
    Files files(fs_, t_.dir());
    EXPECT_EQ(FailureOf([&] { files.OpenFile(c.dos_path, 1, Mode::kInput); }), c.message);
  }
  Files files(fs_, t_.dir());
  files.OpenFile("MORVADEX\\E5", 1, Mode::kInput);
  EXPECT_EQ(files.ReadTextField(1).size(), kMaxInputBytes);
}

TEST_F(FilesTest, MisusedChannelsAreFailingOperations) {
  t_.WriteFile("IN", "1\r\n");
  Files files(fs_, t_.dir());
  files.OpenFile("IN", 1, Mode::kInput);
  files.OpenFile("OUT", 2, Mode::kOutput);
  struct Case {
    const char* what;
    std::function<void()> body;
    const char* message;
  } cases[] = {
      {"channel 3", [&] { files.OpenFile("IN", 3, Mode::kInput); },
       "cannot open IN: channel 3 does not exist; there are only 1 and 2"},
      {"channel 0", [&] { files.ReadTextField(0); },
       "cannot read channel 0: there are only channels 1 and 2"},
      {"open twice", [&] { files.OpenFile("IN", 1, Mode::kInput); },
       "cannot open IN: channel 1 is already open"},
      {"read an output", [&] { files.ReadTextField(2); },
       "cannot read OUT: the file is open for output"},
      {"write an input", [&] { files.PrintNumberLine(1.0f, 1); },
       "cannot write IN: the file is open for input"},
      {"not finite", [&] { files.PrintNumberLine(HUGE_VALF, 2); },
       "Overflow in NumberText: the value is not finite"},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.body), c.message) << c.what;
  files.CloseFile(1);
  EXPECT_EQ(FailureOf([&] { files.ReadTextField(1); }),
            "cannot read channel 1: no file is open on it");
  EXPECT_EQ(FailureOf([&] { files.CloseFile(1); }),
            "cannot close channel 1: no file is open on it");
}

TEST_F(FilesTest, OutputReplacesTheFileOnlyWhenClosed) {
  t_.WriteFile("MORVADEX/12345678.9H", "old\r\n");
  Files files(fs_, t_.dir());
  files.OpenFile("morvadex\\12345678.9H", 1, Mode::kOutput);
  files.PrintNumberLine(0.5f, 1);
  files.PrintNumberLine(-1.0f / 3, 1);
  files.PrintNumberLine(12345678.0f, 1);
  EXPECT_EQ(t_.ReadFile("MORVADEX/12345678.9H"), "old\r\n");
  const std::vector<std::string> during = t_.ListAll();
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0].rfind("MORVADEX/.12345678.9H.tmp-", 0), 0u) << during[0];
  files.CloseFile(1);
  EXPECT_EQ(t_.ReadFile("MORVADEX/12345678.9H"), " .5\r\n-.3333333\r\n 1.234568E+07\r\n");
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"MORVADEX/12345678.9H"});

  // A new file takes its name as written; an output with nothing printed is empty.
  files.OpenFile("morvadex\\NewOne", 2, Mode::kOutput);
  files.CloseFile(2);
  EXPECT_EQ(t_.ReadFile("MORVADEX/NewOne"), "");
}

TEST_F(FilesTest, AnUnclosedOutputLeavesTheOldFileAndNoTemporary) {
  t_.WriteFile("H", "old");
  {
    Files files(fs_, t_.dir());
    files.OpenFile("H", 1, Mode::kOutput);
    files.PrintNumberLine(1.0f, 1);
    files.HoldOutputs();
    files.OpenFile("L", 2, Mode::kOutput);
    files.CloseFile(2);  // held, never committed
  }
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"H"});
  EXPECT_EQ(t_.ReadFile("H"), "old");
}

// A guarded run looks its directory up once: the lock and the record, each
// not there as written, take one listing of it together, and the outputs
// there one look each at their own name; the names still match whatever
// their case (the lock here is an old one in capitals, and goes at the
// release).
TEST_F(FilesTest, AGuardedRunLooksItsDirectoryUpOnce) {
  t_.WriteFile("DATA/LOCK", "");
  t_.WriteFile("DATA/H", "old H");
  testing::CountingFileSystem counting(fs_);
  Files files(counting, t_.dir());
  files.GuardCommits(
      "data\\lock", "data\\record", [](std::string_view name) { return name == "H" || name == "new"; },
      nullptr);
  // "data", the lock and the record as written; the suite for "data",
  // DATA for both names, and the sweep of DATA.
  EXPECT_EQ(counting.stats, 3);
  EXPECT_EQ(counting.listings, 3);
  counting.Reset();
  files.HoldOutputs();
  for (const char* name : {"data\\H", "data\\new"}) {
    files.OpenFile(name, 1, Mode::kOutput);
    files.PrintNumberLine(2.0f, 1);
    files.CloseFile(1);
  }
  files.CommitOutputs();
  EXPECT_EQ(counting.listings, 1);  // for "new", which is not there in any case
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{"DATA/H", "DATA/new"}));
  EXPECT_EQ(t_.ReadFile("DATA/H"), " 2\r\n");
}

TEST_F(FilesTest, HeldOutputsAreReplacedTogetherOnCommit) {
  t_.WriteFile("H", "old H");
  t_.WriteFile("L", "old L");
  Files files(fs_, t_.dir());
  files.HoldOutputs();
  for (const char* name : {"H", "L", "M"}) {
    files.OpenFile(name, 1, Mode::kOutput);
    files.PrintNumberLine(2.0f, 1);
    files.CloseFile(1);
  }
  EXPECT_EQ(t_.ReadFile("H"), "old H");
  EXPECT_EQ(t_.ReadFile("L"), "old L");
  EXPECT_FALSE(t_.Exists("M"));
  files.CommitOutputs();
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{"H", "L", "M"}));
  for (const char* name : {"H", "L", "M"}) EXPECT_EQ(t_.ReadFile(name), " 2\r\n");
  // After a commit, outputs are renamed at their close again.
  files.OpenFile("H", 1, Mode::kOutput);
  files.CloseFile(1);
  EXPECT_EQ(t_.ReadFile("H"), "");
}

// Two held files in D replaced together under the guard of D's lock and
// commit record, with the k-th change to the disk failed (once, or from then
// on, as a crash stops every change), for every k the commit reaches. Right
// after the failure, the report names the file, the record or the directory
// and the cause, and a failure before the record is in place leaves the old
// files and no temporary. Whatever the failure, the next start's guard
// leaves both files old or both new, and no temporary, lock or record.
TEST_F(FilesTest, AGuardedCommitIsWhollyOldOrWhollyNewAfterAnyFailedStep) {
  const char kLock[] = "D\\.lock";
  const char kRecord[] = "D\\.commit";
  auto run = [&](FileSystem& fs) {
    Files files(fs, t_.dir());
    files.GuardCommits(kLock, kRecord, kHAndL, nullptr);
    files.HoldOutputs();
    files.OpenFile("D\\h", 1, Mode::kOutput);
    files.PrintNumberLine(1.0f, 1);
    files.CloseFile(1);
    files.OpenFile("D\\l", 1, Mode::kOutput);
    files.PrintNumberLine(2.0f, 1);
    files.CloseFile(1);
    files.CommitOutputs();
  };
  using Fault = FaultyFileSystem::Fault;
  for (const bool with_old : {true, false}) {
    for (const Fault fault : {Fault::kOnce, Fault::kStopDead}) {
      SCOPED_TRACE(std::string(with_old ? "old files in place" : "no old files") +
                   (fault == Fault::kOnce ? ", one failure" : ", stopped dead"));
      const auto setup = [&] {
        std::filesystem::remove_all(t_.dir() + "/D");
        t_.MakeDir("D");
        if (with_old) {
          t_.WriteFile("D/h", "old h");
          t_.WriteFile("D/l", "old l");
        }
      };
      const std::vector<std::string> old_names =
          with_old ? std::vector<std::string>{"D/h", "D/l"} : std::vector<std::string>{};
      long clean_operations = 0;
      {
        setup();
        FaultyFileSystem counting(fs_, 0, EIO);
        run(counting);
        clean_operations = counting.operations();
        ASSERT_EQ(t_.ListAll(), (std::vector<std::string>{"D/h", "D/l"}));
      }
      // Per file: create, append, sync, close; the record: create, append,
      // sync, close, rename, directory sync; four renames and syncs after.
      ASSERT_EQ(clean_operations, 8 + 6 + 2 + 1 + 1);
      bool decided = false;  // the record was in place before the failure
      for (long k = 1; k <= clean_operations; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        setup();
        FaultyFileSystem faulty(fs_, k, EIO, fault);
        const std::string message = FailureOf([&] { run(faulty); });
        EXPECT_TRUE(faulty.failed());
        EXPECT_TRUE(message == "cannot open D\\h: input/output error" ||
                    message == "cannot write D\\h: input/output error" ||
                    message == "cannot open D\\l: input/output error" ||
                    message == "cannot write D\\l: input/output error" ||
                    message == "cannot write D\\.commit: input/output error" ||
                    message == "cannot write D: input/output error" ||
                    message == "cannot remove D\\.commit: input/output error")
            << message;
        if (std::filesystem::exists(t_.dir() + "/D/.commit")) decided = true;
        if (!decided && fault == Fault::kOnce) {
          EXPECT_EQ(t_.ListAll(), old_names);
          if (with_old) {
            EXPECT_EQ(t_.ReadFile("D/h") + t_.ReadFile("D/l"), "old hold l");
          }
        }
        Files(fs_, t_.dir()).GuardCommits(kLock, kRecord, kHAndL, nullptr);  // the next start
        const std::vector<std::string> now = t_.ListAll();
        const std::string contents = now.size() == 2 ? t_.ReadFile("D/h") + t_.ReadFile("D/l") : "";
        const bool wholly_old = now == old_names && (!with_old || contents == "old hold l");
        const bool wholly_new =
            now == std::vector<std::string>{"D/h", "D/l"} && contents == " 1\r\n 2\r\n";
        EXPECT_TRUE(wholly_old || wholly_new) << ::testing::PrintToString(now) << " " << contents;
      }
      EXPECT_TRUE(decided);
    }
  }
}

// A commit that also removes a file: the removal is named in the record and
// made after the renames, so that after a failure at any step and the next
// start the set is wholly old (the file still there) or wholly new (gone).
// Only a file the guard allows is removed; a missing one is passed over.
TEST_F(FilesTest, ARemovalInACommitGoesWithTheSet) {
  const char kLock[] = "D\\.lock";
  const char kRecord[] = "D\\.commit";
  const CommitTargets only_r = [](std::string_view name) { return name == "r" || name == "gone"; };
  const CommitTargets targets = [](std::string_view name) {
    return name == "h" || name == "r" || name == "gone";
  };
  auto run = [&](FileSystem& fs) {
    Files files(fs, t_.dir());
    files.GuardCommits(kLock, kRecord, targets, nullptr, only_r);
    files.HoldOutputs();
    files.OpenFile("D\\h", 1, Mode::kOutput);
    files.PrintLine("new h", 1);
    files.CloseFile(1);
    files.RemoveInCommit("D\\R");  // found as DOS names are
    files.RemoveInCommit("D\\gone");
    files.CommitOutputs();
  };
  const auto setup = [&] {
    std::filesystem::remove_all(t_.dir() + "/D");
    t_.WriteFile("D/h", "old h");
    t_.WriteFile("D/r", "old r");
  };
  setup();
  FaultyFileSystem counting(fs_, 0, EIO);
  run(counting);
  EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"D/h"});
  EXPECT_EQ(t_.ReadFile("D/h"), "new h\r\n");
  for (long k = 1; k <= counting.operations(); ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    setup();
    FaultyFileSystem faulty(fs_, k, EIO, FaultyFileSystem::Fault::kStopDead);
    FailureOf([&] { run(faulty); });
    Files(fs_, t_.dir()).GuardCommits(kLock, kRecord, targets, nullptr, only_r);  // the next start
    const std::vector<std::string> now = t_.ListAll();
    const bool wholly_old = now == std::vector<std::string>{"D/h", "D/r"} &&
                            t_.ReadFile("D/h") == "old h" && t_.ReadFile("D/r") == "old r";
    const bool wholly_new =
        now == std::vector<std::string>{"D/h"} && t_.ReadFile("D/h") == "new h\r\n";
    EXPECT_TRUE(wholly_old || wholly_new) << ::testing::PrintToString(now);
  }

  setup();
  Files files(fs_, t_.dir());
  files.GuardCommits(kLock, kRecord, targets, nullptr, only_r);
  files.HoldOutputs();
  EXPECT_EQ(FailureOf([&] { files.RemoveInCommit("D\\h"); }),
            "cannot remove D\\h: it is not a file this program replaces");
}

// A disk whose locks fail with one error, in a folder that can or cannot
// be written.
class RefusingLocks : public ForwardingFileSystem {
 public:
  RefusingLocks(FileSystem& inner, int lock_error, int writable)
      : ForwardingFileSystem(inner), lock_error_(lock_error), writable_(writable) {}
  int Lock(const std::string&, bool, std::unique_ptr<FileLock>*) override { return lock_error_; }
  int CheckWritable(const std::string&) override { return writable_; }

 private:
  int lock_error_, writable_;
};

// Only a folder that cannot be written goes without the lock (nothing will
// be replaced there either); any other failure to lock fails the run with
// one sentence, before the record of an earlier run is touched.
TEST_F(FilesTest, OnlyAFolderThatCannotBeWrittenGoesWithoutTheLock) {
  struct Case {
    int lock_error, writable;
    const char* failure;  // nullptr: passed over
  };
  const Case cases[] = {
      {EACCES, 0, "cannot lock D\\.lock: access denied"},
      {kNotALockFile, 0,
       "cannot lock D\\.lock: not a regular file (a link, a folder, a pipe or a device)"},
      {EIO, 0, "cannot lock D\\.lock: input/output error"},
      {EDEADLK, 0, nullptr},  // set below: the system's words
      {EACCES, EACCES, nullptr},
      {EROFS, EROFS, nullptr},
      {ENOENT, ENOENT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock_error) + ", folder " + std::to_string(c.writable));
    t_.WriteFile("D/h", "old h");
    t_.WriteFile("D/.h.tmp-7-1", "new h");
    t_.WriteFile("D/.commit", EncodeCommitRecord({{"D/.h.tmp-7-1", "D/h"}}));
    const std::vector<std::string> before = t_.ListAll();
    RefusingLocks refusing(fs_, c.lock_error, c.writable);
    Files files(refusing, t_.dir());
    const std::string failure =
        FailureOf([&] { files.GuardCommits("D\\.lock", "D\\.commit", kHAndL, nullptr); });
    if (c.writable != 0) {
      EXPECT_EQ(failure, "no failure");
    } else {
      EXPECT_EQ(failure, c.failure != nullptr ? std::string(c.failure)
                                              : "cannot lock D\\.lock: " + CauseOf(c.lock_error));
    }
    EXPECT_EQ(t_.ListAll(), before);
    EXPECT_EQ(t_.ReadFile("D/h"), "old h");
  }
}

// A reader takes the writers' lock and finishes what a writer left decided;
// what it may not do (a folder it cannot write) it tells instead, and it
// never takes a set half replaced for a whole one.
TEST(GuardReads, ReadsUnderTheLockAfterAPendingReplacementOrSaysItIsBeingReplaced) {
  using Guard = Files::ReadGuard;
  constexpr char kLock[] = "D\\.lock", kRecord[] = "D\\.commit";
  const std::string record = EncodeCommitRecord({{"D/.h.tmp-7-1", "D/h"}});
  const struct {
    const char* what;
    bool read_only, directory, pending, lock_file, leftover;
    Guard guard;
    std::string why, h;  // what *why and D/h hold after
  } cases[] = {
      {"nothing pending", false, true, false, false, false, Guard::kLocked, "", "old"},
      {"a pending set finished", false, true, true, false, false, Guard::kLocked, "", "new"},
      {"a leftover temporary stays", false, true, false, false, true, Guard::kLocked, "", "old"},
      {"no directory", false, false, false, false, false, Guard::kUnlocked, "", ""},
      {"read-only, nothing pending", true, true, false, false, false, Guard::kUnlocked, "", "old"},
      {"read-only, pending, no lock file", true, true, true, false, false, Guard::kBeingReplaced,
       "D: write-protected", "old"},
      {"read-only, pending, a lock file left", true, true, true, true, false,
       Guard::kBeingReplaced, "D\\h: write-protected", "old"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem memory;
    if (c.directory) memory.AddFile("/s/D/h", "old");
    if (c.pending) {
      memory.AddFile("/s/D/.h.tmp-7-1", "new");
      memory.AddFile("/s/D/.commit", record);
    }
    if (c.lock_file) memory.AddFile("/s/D/.lock", "");
    if (c.leftover) memory.AddFile("/s/D/.l.tmp-7-2", "half");
    if (c.read_only) memory.MakeReadOnly("/s/D");
    std::string why;
    {
      Files files(memory, "/s");
      EXPECT_EQ(files.GuardReads(kLock, kRecord, kHAndL, nullptr, &why), c.guard) << c.what;
      std::unique_ptr<FileLock> other;
      if (c.guard == Guard::kLocked) {
        EXPECT_EQ(memory.Lock("/s/D/.lock", false, &other), EWOULDBLOCK) << c.what;
      }
    }
    EXPECT_EQ(why, c.why) << c.what;
    const std::string* h = memory.Contents("/s/D/h");
    EXPECT_EQ(h ? *h : "", c.h) << c.what;
    EXPECT_EQ(memory.Contents("/s/D/.commit") != nullptr, c.pending && c.guard != Guard::kLocked)
        << c.what;
    EXPECT_EQ(memory.Contents("/s/D/.l.tmp-7-2") != nullptr, c.leftover) << c.what;
  }

  // A record the writers would refuse is refused here too.
  for (const std::string& refused :
       {std::string("ZELMORA COMMIT 1\ncut short"), EncodeCommitRecord({{"D/.x.tmp-7-1", "D/x"}})}) {
    MemoryFileSystem memory;
    memory.AddFile("/s/D/x", "");
    memory.AddFile("/s/D/.commit", refused);
    Files files(memory, "/s");
    std::string why;
    EXPECT_NE(FailureOf([&] { files.GuardReads(kLock, kRecord, kHAndL, nullptr, &why); })
                  .find("cannot finish the last replacement of D\\.commit: the commit record "),
              std::string::npos);
  }
}

TEST_F(FilesTest, AnUnguardedCommitRenamesInTurn) {
  Files files(fs_, t_.dir());
  files.HoldOutputs();
  files.OpenFile("h", 1, Mode::kOutput);
  files.CloseFile(1);
  files.OpenFile("l", 1, Mode::kOutput);
  files.CloseFile(1);
  files.CommitOutputs();
  EXPECT_EQ(t_.ListAll(), (std::vector<std::string>{"h", "l"}));
}

TEST_F(FilesTest, AFailedCloseWithoutHoldingKeepsTheOldFile) {
  t_.WriteFile("N", "old N");
  for (long k = 1; k <= 5; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    FaultyFileSystem faulty(fs_, k, EIO);
    Files files(faulty, t_.dir());
    const std::string message = FailureOf([&] {
      files.OpenFile("N", 2, Mode::kOutput);
      files.PrintNumberLine(3.0f, 2);
      files.CloseFile(2);
    });
    EXPECT_EQ(message, std::string(k == 1 ? "cannot open" : "cannot write") +
                           " N: input/output error");
    EXPECT_EQ(t_.ListAll(), std::vector<std::string>{"N"});
    EXPECT_EQ(t_.ReadFile("N"), "old N");
  }
}

}  // namespace
}  // namespace rt
