#include "runtime/files/files.h"

#include <gtest/gtest.h>
#include <math.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/testing/failure_of.h"
#include "runtime/testing/faulty_filesystem.h"
#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

using Mode = Files::Mode;

using testing::FailureOf;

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
