#pragma once
// What the dialogue tests share: a runtime on TestRuntime's screen and keys
// with a command interpreter that records the commands it is handed, and a
// pacer that records the pauses.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/command/command.h"
#include "runtime/display/screen.h"
#include "runtime/display/screen_log.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/testing/command_test_runtime.h"
#include "runtime/testing/screen_text.h"

namespace diskdialogue::testing {

// Records each command's words (and the drive its erase checks copies on) and where the cursor stood when it was run,
// prints "<command text>" as its output, and gives the next of the chosen
// outcomes (kDone once they are used up).
class FakeCommands : public rt::CommandInterpreter {
 public:
  explicit FakeCommands(rt::Screen& screen) : screen_(screen) {}
  rt::Outcome Run(const rt::Command& command) override {
    words.push_back(command.words);
    copies_on.push_back(command.copies_on);
    cursor.emplace_back(screen_.CursorRow(), screen_.CursorColumn());
    screen_.PrintLine("<" + rt::testing::CommandText(command) + ">");
    if (next_ < outcomes.size()) return outcomes[next_++];
    return rt::Outcome::kDone;
  }

  std::vector<rt::Outcome> outcomes;
  std::vector<std::vector<std::string>> words;
  std::vector<std::string> copies_on;  // each command's, "" when it has none
  std::vector<std::pair<int, int>> cursor;

 private:
  rt::Screen& screen_;
  std::size_t next_ = 0;
};

// Records each pause's count and the screen as it stood during the pause;
// `watched` makes it a terminal's, where a person reads the screen.
class RecordingPacer : public rt::Pacer {
 public:
  explicit RecordingPacer(rt::Screen& screen) : screen_(screen) {}
  void Wait(double steps) override {
    steps_.push_back(steps);
    screens.push_back(rt::testing::ScreenText(screen_));
  }
  bool Watched() const override { return watched; }
  const std::vector<double>& steps() const { return steps_; }
  std::vector<std::string> screens;
  bool watched = false;

 private:
  rt::Screen& screen_;
  std::vector<double> steps_;
};

struct Harness {
  explicit Harness(std::string keys)
      : tr(std::move(keys)), commands(tr.screen()), pacer(tr.screen()), runtime(Assemble()) {}

  template <typename Body>
  int Run(Body body) {
    return tr.Run(body);
  }

  // The frames of the screen log, each without its form feed line.
  std::vector<std::string> Frames() const {
    std::vector<std::string> frames;
    const std::string log = tr.log();
    std::size_t start = 0;
    for (std::size_t end; (end = log.find("\f\n", start)) != std::string::npos;
         start = end + 2) {
      frames.push_back(log.substr(start, end - start));
    }
    return frames;
  }

  rt::testing::CommandTestRuntime tr;
  FakeCommands commands;
  RecordingPacer pacer;
  rt::CommandRuntime& runtime;

 private:
  rt::CommandRuntime& Assemble() {
    tr.UsePacer(pacer);
    return tr.UseCommands(commands);
  }
};

// A screen text made of rows: each given row's text, from column 1.
inline std::string Rows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Drive and file answers that would be command syntax, a way out of the
// suite or an outsized line, were they handed to a shell as typed.
inline const std::vector<std::string>& HostileAnswers() {
  static const std::vector<std::string> answers = {
      "A",           "A:",          "",          "AB",          "A & del *.*",
      "A | format C:", "A; rm -rf /", "A > C:\\x", "$(reboot)",  "..\\..\\",
      "/etc/passwd", "\"A\" 'B'",   std::string(10000, 'x')};
  return answers;
}

// File names the dialogues refuse: they reach the data directory itself or
// leave it, in every spelling the drive resolves the same way (trailing
// blanks dropped).
inline const std::vector<std::string>& NoFileNames() {
  static const std::vector<std::string> names = {
      "..\\..\\", "..\\..\\drives.cfg", "a\\b", "\\xcolor", ".",      "..",  ".. ",
      ". ",         "..   ",             "",     "   ",       ".\\",    "..\\", "12345678.9\\"};
  return names;
}

// Scripted keys: one line for each key or typed line, joined as rows are.
inline std::string Script(const std::vector<std::string>& lines) { return Rows(lines); }

// Each expected frame appears in the log, in this order (others may lie between).
inline void ExpectFramesInOrder(const std::vector<std::string>& frames,
                         const std::vector<std::string>& expected) {
  auto at = frames.begin();
  for (const std::string& frame : expected) {
    at = std::find(at, frames.end(), frame);
    ASSERT_NE(at, frames.end()) << "frame missing or out of order:\n" << frame;
    ++at;
  }
}

}  // namespace diskdialogue::testing
