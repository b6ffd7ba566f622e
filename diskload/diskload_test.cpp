#include "diskload/diskload.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "diskdialogue/dialogue_harness.h"
#include "runtime/display/screen.h"
#include "runtime/testing/screen_text.h"

namespace diskload {
namespace {

using diskdialogue::testing::ExpectFramesInOrder;
using diskdialogue::testing::Harness;
using diskdialogue::testing::Rows;
using diskdialogue::testing::Script;
using diskdialogue::testing::HostileAnswers;
using diskdialogue::testing::NoFileNames;
using Words = std::vector<std::vector<std::string>>;

const char kOneOrTwo[] = "You entered a number other than one or two.";


int RunDiskLoad(Harness& h) {
  return h.Run([](rt::CommandRuntime& runtime) { DiskLoad(runtime).Run(); });
}

const std::vector<std::string> kMenuLines = {
    "1.  I want to restore all the files on my storage disk to the drive on",
    "    which I have ZELMORA.",
    "2.  I want to restore selected files from my storage disk to the drive",
    "    on which I have ZELMORA.",
    "",
    "Which of the above do you want to do?"};
const std::string kClosing =
    Rows({"", "", "", "", "", "", "", "", "",
          "    Thank you.  The files you requested should now be restored."});
const std::string kNotAllClosing =
    Rows({"", "", "", "", "", "", "", "", "",
          "    Thank you.  Not every file you requested could be restored."});
const std::string kSuitePrompt =
    Rows({"", "", "", "", "", "", "", "", "",
          "    Thank you!  Now I need the letter representing your ZELMORA drive.", "",
          "    Press the letter you use for your ZELMORA drive then press ENTER.",
          "What is your ZELMORA drive? C"});

TEST(DiskLoadTest, RestoreAllShowsTheCopyBelowThePromptThenTheClosing) {
  Harness h(Script({"1", "A", "C"}));
  EXPECT_EQ(RunDiskLoad(h), 0);
  EXPECT_EQ(h.commands.words, (Words{{"copy", "A:*.*", "C:morvadex\\compact\\*.*"}}));
  // The prompt stands on row 13 from column 1; the copy's output follows it.
  EXPECT_EQ(h.commands.cursor, (std::vector<std::pair<int, int>>{{14, 1}}));
  // The closing screen clears the copy's output at once.
  ExpectFramesInOrder(h.Frames(),
                      {Rows({"Press the letter designating your storage drive then press ENTER.",
                             "What is your storage drive? A"}),
                       kSuitePrompt + Rows({"<copy A:*.* C:morvadex\\compact\\*.*>"}), kClosing});
  EXPECT_EQ(h.Frames().back(), kClosing);
  EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), kClosing);
}

TEST(DiskLoadTest, SelectedFilesUntilAnswerOtherThanY) {
  // A no at the file confirmation shows the listing again; Y and y at the
  // more-files question go on, every other key ends with the closing screen.
  for (const char* end_key : {"N", "n", "1", " ", ""}) {
    SCOPED_TRACE(std::string("more-files key '") + end_key + "'");
    Harness h(Script({"2", "B", "D", "12345678.9", "n", "12345678.9", "y", "y", "23456789.1",
                      "Y", "Y", "98765432.1", "y", end_key}));
    EXPECT_EQ(RunDiskLoad(h), 0);
    EXPECT_EQ(h.commands.words,
              (Words{{"dir", "B:\\*.*"},
                     {"dir", "B:\\*.*"},
                     {"copy", "B:12345678.9", "D:morvadex\\compact\\12345678.9"},
                     {"dir", "B:\\*.*"},
                     {"copy", "B:23456789.1", "D:morvadex\\compact\\23456789.1"},
                     {"dir", "B:\\*.*"},
                     {"copy", "B:98765432.1", "D:morvadex\\compact\\98765432.1"}}));
    EXPECT_EQ(h.pacer.steps(), std::vector<double>{2000});
    EXPECT_EQ(h.pacer.screens,
              std::vector<std::string>{Rows({"You pressed a key other than Y.  Let's try again."})});
    EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), kClosing);
  }
}

TEST(DiskLoadTest, ScreensOfOneSelectedFile) {
  Harness h(Script({"2", "A", "C", "12345678.9", "y", "n"}));
  EXPECT_EQ(RunDiskLoad(h), 0);
  const std::vector<std::string> frames = h.Frames();
  const std::string listing =
      Rows({"<dir A:\\*.*>", "", "", "     Choose one file from the above listing.", "",
            "     Type a period in the blank space in the file number you choose.",
            "     For example, to get 12345678 9 you would type 12345678.9 instead",
            "     of leaving the space blank.", "", "     Press ENTER when finished.", "",
            "     What is the number of the file you want to transfer? 12345678.9",
            "You typed 12345678.9.", "Press Y if this is the file you want to transfer.",
            "<copy A:12345678.9 C:morvadex\\compact\\12345678.9>"});
  EXPECT_NE(std::find(frames.begin(), frames.end(), Rows(kMenuLines)), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), kSuitePrompt), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), listing), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(),
                      Rows({"Do you want to restore any other files (Y/N)?"})),
            frames.end());
}

TEST(DiskLoadTest, RefusedKeysRedrawTheMenuBelowTheMessage) {
  for (const char* key : {"0", "3", "9", "a", "Q", " ", ""}) {
    SCOPED_TRACE(std::string("key '") + key + "'");
    // Two refused keys: the second clears the screen again, so the message
    // stands once, on row 1.
    Harness h(Script({key, key, "1", "A", "C"}));
    EXPECT_EQ(RunDiskLoad(h), 0);
    EXPECT_EQ(h.commands.words, (Words{{"copy", "A:*.*", "C:morvadex\\compact\\*.*"}}));
    std::vector<std::string> below = {kOneOrTwo};
    below.insert(below.end(), kMenuLines.begin(), kMenuLines.end());
    const std::vector<std::string> frames = h.Frames();
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 5),
              (std::vector<std::string>{Rows(kMenuLines), Rows({kOneOrTwo}), Rows(below),
                                        Rows({kOneOrTwo}), Rows(below)}));
    EXPECT_EQ(h.pacer.steps(), (std::vector<double>{2000, 2000}));
  }
}

TEST(DiskLoadTest, AnswersStayInsideTheirOneArgument) {
  for (const std::string& answer : HostileAnswers()) {
    SCOPED_TRACE("answer of " + std::to_string(answer.size()) + " bytes: " + answer.substr(0, 20));
    {
      Harness h(Script({"1", answer, answer}));
      EXPECT_EQ(RunDiskLoad(h), 0);
      EXPECT_EQ(h.commands.words,
                (Words{{"copy", answer + ":*.*", answer + ":morvadex\\compact\\*.*"}}));
    }
    if (answer.find('\\') == std::string::npos && !answer.empty()) {  // refused, below
      Harness h(Script({"2", "A", "C", answer, "y", "n"}));
      EXPECT_EQ(RunDiskLoad(h), 0);
      EXPECT_EQ(h.commands.words, (Words{{"dir", "A:\\*.*"},
                                         {"copy", "A:" + answer, "C:morvadex\\compact\\" + answer}}));
    }
  }
}

TEST(DiskLoadTest, AFileNameThatIsNoFileIsRefused) {
  for (const std::string& name : NoFileNames()) {
    SCOPED_TRACE("'" + name + "'");
    Harness h(Script({"2", "A", "C", name, "y", "y", "12345678.9", "y", "n"}));
    EXPECT_EQ(RunDiskLoad(h), 1);
    // The refused name is not restored; the dialogue goes on to the question.
    EXPECT_EQ(h.commands.words, (Words{{"dir", "A:\\*.*"},
                                       {"dir", "A:\\*.*"},
                                       {"copy", "A:12345678.9", "C:morvadex\\compact\\12345678.9"}}));
    EXPECT_EQ(h.pacer.steps(), std::vector<double>{2000});
    EXPECT_NE(h.pacer.screens.at(0).find(std::string(diskdialogue::kNotOneFile)), std::string::npos);
    EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), kNotAllClosing);
  }
}

// The closing says whether every copy was done, and so does the exit status.
// On a terminal the same runs end the same way; a failed command's output
// stays until a key (" " in the terminal's keys) before the screen after it.
TEST(DiskLoadTest, AFailedCopyIsToldAtTheClosingAndEndsWithStatusOne) {
  using rt::Outcome;
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> terminal_keys;
    std::vector<Outcome> outcomes;
    int status;
    const std::string& closing;
  };
  const Case cases[] = {
      {"restore all failed", {"1", "A", "C"}, {"1", "A", "C", " "}, {Outcome::kFailed}, 1,
       kNotAllClosing},
      {"restore all done", {"1", "A", "C"}, {"1", "A", "C"}, {Outcome::kDone}, 0, kClosing},
      {"the second of two files failed",
       {"2", "A", "C", "12345678.9", "y", "y", "23456789.1", "y", "n"},
       {"2", "A", "C", "12345678.9", "y", "y", "23456789.1", "y", " ", "n"},
       {Outcome::kDone, Outcome::kDone, Outcome::kDone, Outcome::kFailed}, 1, kNotAllClosing},
      {"the listing failed, the copy was done", {"2", "A", "C", "12345678.9", "y", "n"},
       {"2", "A", "C", "12345678.9", "y", "n"}, {Outcome::kFailed, Outcome::kDone}, 1, kClosing},
  };
  for (const Case& c : cases) {
    for (const bool watched : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (watched ? ", on a terminal" : ""));
      Harness h(Script(watched ? c.terminal_keys : c.keys));
      h.pacer.watched = watched;
      h.commands.outcomes = c.outcomes;
      EXPECT_EQ(RunDiskLoad(h), c.status);
      EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), c.closing);
      const bool asked = ::testing::PrintToString(h.Frames()).find(diskdialogue::kPressAKey) !=
                         std::string::npos;
      EXPECT_EQ(asked, watched && c.keys != c.terminal_keys);
    }
  }
}

TEST(DiskLoadTest, TheEndOfTheScriptEndsTheRunThroughTheFailurePath) {
  const std::vector<std::string> keys = {"2", "A", "C", "12345678.9", "y", "y", "x", "n"};
  for (std::size_t lines = 0; lines < keys.size(); ++lines) {
    SCOPED_TRACE("script cut after " + std::to_string(lines) + " lines");
    Harness h(Script({keys.begin(), keys.begin() + static_cast<long>(lines)}));
    EXPECT_EQ(RunDiskLoad(h), 1);
    EXPECT_FALSE(h.tr.err().empty());
    EXPECT_NE(rt::testing::ScreenText(h.tr.screen()), kClosing);
  }
}

}  // namespace
}  // namespace diskload
