#include "runtime/display/keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/display/screen.h"
#include "runtime/display/screen_log.h"
#include "runtime/testing/failure_of.h"
#include "runtime/testing/screen_text.h"

namespace rt {
namespace {

// The keys asked for in turn: "k" a ReadKey, "l" a ReadLine.
std::vector<std::string> Ask(Keyboard& keyboard, Screen& screen, const std::string& asks) {
  std::vector<std::string> answers;
  for (char ask : asks) {
    answers.push_back(ask == 'k' ? keyboard.ReadKey(screen) : keyboard.ReadLine(screen));
  }
  return answers;
}

void ExpectEndOfInput(Keyboard& keyboard, Screen& screen, char ask) {
  EXPECT_EQ(testing::StatusAndFailureOf(
                [&] { ask == 'k' ? keyboard.ReadKey(screen) : keyboard.ReadLine(screen); }),
            "1 cannot read: end of input");
}

TEST(ScriptedKeyboardTest, EachKeyOrLineTakesOneInputLine) {
  struct Case {
    const char* name;
    std::string input;
    std::string asks;
    std::vector<std::string> answers;
  };
  const std::vector<Case> cases = {
      {"a key is the first byte", "Yes\n2\n", "kk", {"Y", "2"}},
      {"an empty line is Enter", "\n\r\n", "kk", {"\r", "\r"}},
      {"CRLF lines", "n\r\nJohn Doe\r\n", "kl", {"n", "John Doe"}},
      {"a last line without LF counts", "a\nlast", "kl", {"a", "last"}},
      {"an empty typed line", "\nx\n", "lk", {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    ScriptedKeyboard keyboard(in);
    Screen screen;
    EXPECT_EQ(Ask(keyboard, screen, c.asks), c.answers);
    ExpectEndOfInput(keyboard, screen, 'k');
    ExpectEndOfInput(keyboard, screen, 'l');
  }
}

TEST(ScriptedKeyboardTest, ReadLineEchoesAndKeysDoNot) {
  std::istringstream in("Q\nhello\n");
  ScriptedKeyboard keyboard(in);
  Screen screen;
  EXPECT_EQ(InputLine(screen, keyboard, "Menu") , "Q");  // a line read as a line
  EXPECT_EQ(keyboard.ReadKey(screen), "h");
  EXPECT_EQ(testing::ScreenText(screen), "Menu? Q\n");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScriptedKeyboardTest, TheScreenIsSyncedBeforeEveryWait) {
  std::istringstream in("1\n");
  std::ostringstream log_text;
  ScreenLog log(log_text);
  Screen screen;
  screen.SetDisplay(&log);
  ScriptedKeyboard keyboard(in);
  screen.PrintLine("Choose 1 or 2");
  keyboard.ReadKey(screen);
  EXPECT_EQ(log_text.str(), "Choose 1 or 2\n\f\n");
  screen.PrintLine("again");
  ExpectEndOfInput(keyboard, screen, 'k');  // the screen is shown before failing
  EXPECT_EQ(log_text.str(), "Choose 1 or 2\n\f\nChoose 1 or 2\nagain\n\f\n");
}

// Bytes as a terminal would send them, through a pipe.
class TerminalKeyboardTest : public ::testing::Test {
 protected:
  void Type(const std::string& bytes) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    read_fd_ = fds[0];
  }
  void TearDown() override {
    if (read_fd_ >= 0) close(read_fd_);
  }
  int read_fd_ = -1;
  Screen screen_;
};

TEST_F(TerminalKeyboardTest, KeysAndWholeEscapeSequences) {
  // F1, F5, Shift and Up, and an Alt combination each come as one ESC; é as
  // its code page 437 byte, the euro sign (not in the code page) and a
  // broken UTF-8 lead as ESC, refused by every menu; Enter (CR, or LF) as CR.
  Type("\x1b[1;2Ay\x1bOP\x1b[15~\x1bx\xC3\xA9q\xE2\x82\xAC\xC3z\r\n");
  TerminalKeyboard keyboard(read_fd_);
  EXPECT_EQ(Ask(keyboard, screen_, "kkkkkkkkkkkk"),
            (std::vector<std::string>{"\x1b", "y", "\x1b", "\x1b", "\x1b", "\x82", "q", "\x1b",
                                      "\x1b", "z", "\r", "\r"}));
  ExpectEndOfInput(keyboard, screen_, 'k');
  EXPECT_TRUE(testing::IsBlank(screen_));  // keys are not shown
}

// The keys that move through a list, in the forms terminals send them.
TEST_F(TerminalKeyboardTest, ArrowsPagesHomeAndEndAreKeysOfTheirOwn) {
  Type("\x1b[A\x1bOB\x1b[5~\x1b[6~\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~");
  TerminalKeyboard keyboard(read_fd_);
  const std::string up(kKeyUp), down(kKeyDown), page_up(kKeyPageUp), page_down(kKeyPageDown),
      home(kKeyHome), end(kKeyEnd);
  EXPECT_EQ(Ask(keyboard, screen_, "kkkkkkkkkk"),
            (std::vector<std::string>{up, down, page_up, page_down, home, end, home, end, home, end}));
}

TEST_F(TerminalKeyboardTest, ReadLineEditsAndEchoes) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"backspace and delete", "abx\x7f\x08" "c\r", "ac", "P? ac\n"},
      {"not past the start of the line", "\x08\x08\x7fok\r", "ok", "P? ok\n"},
      {"LF ends the line too", "hi\n", "hi", "P? hi\n"},
      {"control keys and arrows are not text", "a\x01\x1b[Db\x04\r", "ab", "P? ab\n"},
      {"a typed letter is its code page 437 byte", "\xC3\xA9t\xC3\xA9\r", "\x82t\x82", "P? \x82t\x82\n"},
      {"and goes whole", "x\xC3\xA9\x7f\r", "x", "P? x\n"},
      {"a letter the code page lacks is ignored", "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b\r", "ab", "P? ab\n"},
      {"bytes that are not UTF-8 are ignored", "a\xFF\x80\xC3" "b\r", "ab", "P? ab\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.typed);
    Screen screen;
    TerminalKeyboard keyboard(read_fd_);
    EXPECT_EQ(InputLine(screen, keyboard, "P"), c.line);
    EXPECT_EQ(testing::ScreenText(screen), c.shown);
    EXPECT_EQ(screen.CursorRow(), 2);
    EXPECT_EQ(screen.CursorColumn(), 1);
    close(read_fd_);
    read_fd_ = -1;
  }
}

TEST_F(TerminalKeyboardTest, BackspaceGoesBackOverAWrappedEcho) {
  Type("abc\x7f\x7f\r");
  TerminalKeyboard keyboard(read_fd_);
  screen_.Locate(1, 79);
  EXPECT_EQ(keyboard.ReadLine(screen_), "a");
  EXPECT_EQ(testing::ScreenText(screen_), std::string(78, ' ') + "a\n");
  EXPECT_EQ(screen_.CursorRow(), 2);
}

TEST_F(TerminalKeyboardTest, EndOfInputAndCtrlDOnAnEmptyLineFail) {
  for (const std::string typed : {"", "\x04", "ab\x7f\x7f\x04"}) {
    Type(typed);
    TerminalKeyboard keyboard(read_fd_);
    ExpectEndOfInput(keyboard, screen_, 'l');
    close(read_fd_);
    read_fd_ = -1;
  }
  Type("");
  TerminalKeyboard keyboard(read_fd_);
  ExpectEndOfInput(keyboard, screen_, 'k');
}

}  // namespace
}  // namespace rt
