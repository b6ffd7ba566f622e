#include "diskdialogue/dialogue.h"

#include <gtest/gtest.h>

#include "diskdialogue/dialogue_harness.h"
#include "runtime/display/screen.h"
#include "runtime/testing/screen_text.h"

namespace diskdialogue {
namespace {

using testing::Harness;
using testing::Rows;

const char kMessage[] = "You entered a number other than one or two.";

void ShowMenu(rt::Screen& screen) {
  screen.PrintLine("1.  one");
  screen.PrintLine("2.  two");
}

struct Bounds {
  double lower, upper;
};
// The single-precision bounds of the backup kind menu, and the plain ones.
const Bounds kBoundsPairs[] = {{static_cast<double>(0.9f), static_cast<double>(2.1f)}, {1, 2}};

TEST(MenuKeyTest, OnlyTheKeysOneAndTwoPass) {
  struct Case {
    const char* line;  // one scripted line: its first byte is the key, an empty line is Enter
    bool passes;
  };
  const Case cases[] = {{"1", true}, {"2", true}, {"0", false}, {"3", false}, {"9", false},
                        {"a", false}, {"Z", false}, {" ", false}, {"", false}, {".", false},
                        {"-", false}, {"+", false}};
  for (const Bounds& bounds : kBoundsPairs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("key '") + c.line + "', lower " + std::to_string(bounds.lower));
      // A refused key is followed by a 2, which passes.
      Harness h(std::string(c.line) + "\n2\n");
      std::string key;
      Dialogue dialogue(h.runtime);
      EXPECT_EQ(h.Run([&](rt::Runtime&) {
                  key = dialogue.MenuKey(bounds.lower, bounds.upper, kMessage,
                                         [&] { ShowMenu(h.tr.screen()); });
                }),
                0);
      const std::string menu = Rows({"1.  one", "2.  two"});
      if (c.passes) {
        EXPECT_EQ(key, c.line);
        EXPECT_TRUE(h.pacer.steps().empty());
        EXPECT_EQ(h.Frames(), std::vector<std::string>{menu});
      } else {
        EXPECT_EQ(key, "2");
        EXPECT_EQ(h.pacer.steps(), std::vector<double>{2000});
        // The message stands alone on a cleared screen during the pause,
        // then the menu comes back on a cleared screen.
        EXPECT_EQ(h.pacer.screens, std::vector<std::string>{Rows({kMessage})});
        EXPECT_EQ(h.Frames(), (std::vector<std::string>{menu, Rows({kMessage}), menu}));
      }
    }
  }
}

TEST(MenuKeyTest, BelowMessageRedrawKeepsTheMessageOnceOnRowOne) {
  Harness h("x\n\n1\n");
  std::string key;
  Dialogue dialogue(h.runtime);
  h.Run([&](rt::Runtime&) {
    key = dialogue.MenuKey(1, 2, kMessage, [&] { ShowMenu(h.tr.screen()); },
                           Dialogue::Redraw::kBelowMessage);
  });
  EXPECT_EQ(key, "1");
  const std::string below = Rows({kMessage, "1.  one", "2.  two"});
  EXPECT_EQ(h.Frames(), (std::vector<std::string>{Rows({"1.  one", "2.  two"}), Rows({kMessage}),
                                                  below, Rows({kMessage}), below}));
  EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), below);
  EXPECT_EQ(h.pacer.steps(), (std::vector<double>{2000, 2000}));
}

TEST(MenuKeyTest, TheMenuMayPauseAndClearOnItsOwn) {
  // A menu whose screen has a step of its own before its lines (a pause and a
  // clear) goes through that step again after a refused key.
  Harness h("3\n1\n");
  Dialogue dialogue(h.runtime);
  rt::Screen& screen = h.tr.screen();
  h.Run([&](rt::Runtime&) {
    dialogue.MenuKey(1, 2, kMessage, [&] {
      screen.PrintLine("first");
      dialogue.Pause(500);
      screen.ClearScreen();
      screen.PrintLine("menu");
    });
  });
  EXPECT_EQ(h.pacer.steps(), (std::vector<double>{500, 2000, 500}));
  EXPECT_EQ(h.pacer.screens,
            (std::vector<std::string>{Rows({"first"}), Rows({kMessage}), Rows({"first"})}));
}

TEST(ConfirmYTest, OnlyYAndLowerYConfirm) {
  struct Case {
    const char* line;
    bool confirms;
    const char* kept;  // the confirmation key as kept
  };
  const Case cases[] = {{"Y", true, "Y"},  {"y", true, "Y"},  {"n", false, "n"},
                        {"N", false, "N"}, {"1", false, "1"}, {" ", false, " "},
                        {"", false, "\r"}, {"yes", true, "Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.line + "'");
    Harness h(std::string(c.line) + "\n");
    Dialogue dialogue(h.runtime);
    std::string key;
    bool confirmed = false;
    h.Run([&](rt::Runtime&) { confirmed = dialogue.ConfirmY(key); });
    EXPECT_EQ(confirmed, c.confirms);
    EXPECT_EQ(key, c.kept);
  }
}

TEST(PauseTest, SyncsTheScreenAndWaitsTheCount) {
  Harness h("");
  Dialogue dialogue(h.runtime);
  h.Run([&](rt::Runtime&) {
    h.tr.screen().PrintLine("shown before the pause");
    dialogue.Pause(2000);
  });
  EXPECT_EQ(h.pacer.steps(), std::vector<double>{2000});
  // The frame was written before the wait, not only at the end.
  EXPECT_EQ(h.Frames().front(), Rows({"shown before the pause"}));
  EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()), Rows({"shown before the pause"}));
}

TEST(FileChoiceTest, ANoShowsTheMessageAndTheListingAgain) {
  Harness h("12345678.9\nn\n23456789.1\ny\n");
  Dialogue dialogue(h.runtime);
  std::string file, key;
  const rt::Command listing{{"dir", "here"}};
  h.Run([&](rt::Runtime&) {
    h.tr.screen().PrintLine("old screen");
    dialogue.FileChoice(listing, {"", "     Pick one."}, "     Which file", file, key);
  });
  EXPECT_EQ(file, "23456789.1");
  EXPECT_EQ(key, "Y");
  EXPECT_EQ(h.commands.words, (std::vector<std::vector<std::string>>{{"dir", "here"},
                                                                      {"dir", "here"}}));
  // The listing's output begins on row 1 of a cleared screen each time.
  EXPECT_EQ(h.commands.cursor, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}}));
  const std::string no = "You pressed a key other than Y.  Let's try again.";
  EXPECT_EQ(h.pacer.steps(), std::vector<double>{2000});
  EXPECT_EQ(h.pacer.screens, std::vector<std::string>{Rows({no})});
  EXPECT_EQ(rt::testing::ScreenText(h.tr.screen()),
            Rows({"<dir here>", "", "     Pick one.", "     Which file? 23456789.1",
                  "You typed 23456789.1.", "Press Y if this is the file you want to transfer."}));
}

TEST(FileChoiceTest, AnyOtherKeyIsANo) {
  for (const char* key_line : {"n", "N", "1", " ", ""}) {
    SCOPED_TRACE(std::string("key '") + key_line + "'");
    Harness h(std::string("a\n") + key_line + "\nb\nY\n");
    Dialogue dialogue(h.runtime);
    std::string file, key;
    h.Run([&](rt::Runtime&) {
      dialogue.FileChoice({{"dir", "x"}}, {}, "File", file, key);
    });
    EXPECT_EQ(file, "b");
    EXPECT_EQ(h.commands.words.size(), 2u);
  }
}

// What a command printed stands until it can have been read where a person
// watches the screen, and not a moment longer where none does: the screen
// log and the keys read are then those of a dialogue that never waits.
TEST(ClearScreenTest, ACommandsOutputStaysToBeReadOnATerminalOnly) {
  struct Case {
    const char* name;
    int commands;          // commands run one after another on one screen
    rt::Outcome outcome;   // of the last of them
    bool watched;
    std::vector<double> steps;  // the waits before the clear
    bool asks_for_a_key;
  };
  const Case cases[] = {
      {"done on a terminal: a moment a line", 1, rt::Outcome::kDone, true, {500}, false},
      {"two commands' lines add up", 2, rt::Outcome::kDone, true, {1000}, false},
      {"a long output waits the most", 9, rt::Outcome::kDone, true, {3000}, false},
      {"a failure waits for a key", 2, rt::Outcome::kFailed, true, {}, true},
      {"no wait with a logged screen", 1, rt::Outcome::kDone, false, {}, false},
      {"nor for a failure", 1, rt::Outcome::kFailed, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h("k\nnext\n");
    h.pacer.watched = c.watched;
    h.commands.outcomes.assign(static_cast<size_t>(c.commands - 1), rt::Outcome::kDone);
    h.commands.outcomes.push_back(c.outcome);
    Dialogue dialogue(h.runtime);
    std::string after;
    std::string shown;
    h.Run([&](rt::Runtime&) {
      for (int i = 0; i < c.commands; ++i) dialogue.RunCommand({{"copy", std::to_string(i)}});
      dialogue.ClearScreen();
      shown = rt::testing::ScreenText(h.tr.screen());
      // Once cleared, nothing more is waited for.
      dialogue.ClearScreen();
      after = h.tr.keyboard().ReadKey(h.tr.screen());
    });
    EXPECT_EQ(h.pacer.steps(), c.steps);
    EXPECT_EQ(shown, "");
    std::vector<std::string> output;
    for (int i = 0; i < c.commands; ++i) output.push_back("<copy " + std::to_string(i) + ">");
    for (const std::string& screen : h.pacer.screens) EXPECT_EQ(screen, Rows(output));
    // The key that let the failure go is taken; otherwise the next key is
    // the first.
    EXPECT_EQ(after, c.asks_for_a_key ? "n" : "k");
    const std::string frames = ::testing::PrintToString(h.Frames());
    EXPECT_EQ(frames.find(kPressAKey) != std::string::npos, c.asks_for_a_key) << frames;
  }
}

// The listing of FileChoice has been read once a name was typed below it:
// the screens after it come at once.
TEST(ClearScreenTest, AListingReadWhileANameIsTypedIsNotWaitedFor) {
  Harness h("a\nn\nb\nY\n");
  h.pacer.watched = true;
  h.commands.outcomes = {rt::Outcome::kFailed, rt::Outcome::kFailed};
  Dialogue dialogue(h.runtime);
  std::string file, key;
  h.Run([&](rt::Runtime&) {
    dialogue.FileChoice({{"dir", "x"}}, {}, "File", file, key);
    dialogue.ClearScreen();
  });
  EXPECT_EQ(file, "b");
  EXPECT_EQ(h.pacer.steps(), std::vector<double>{2000});  // the no's message alone
}

}  // namespace
}  // namespace diskdialogue
