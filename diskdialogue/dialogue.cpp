#include "diskdialogue/dialogue.h"

#include <algorithm>

#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/text/numbers.h"

namespace diskdialogue {

const char kNotOneFile[] =
    "Not a file name (empty, \".\", \"..\" or holding a \"\\\"); nothing was transferred.";
const char kPressAKey[] = "Press any key to continue.";

void Dialogue::ClearScreen() {
  rt::Screen& screen = runtime_.screen;
  if (unread_ && runtime_.pacer.Watched()) {
    if (unread_->failed) {
      screen.PrintText(kPressAKey);
      (void)runtime_.keyboard.ReadKey(screen);
    } else {
      screen.Sync();
      runtime_.pacer.Wait(std::min(kMostReadingSteps, kReadingStepsALine * unread_->lines));
    }
  }
  unread_.reset();
  screen.ClearScreen();
}

void Dialogue::Pause(float count) {
  runtime_.screen.Sync();
  runtime_.pacer.Wait(count);
  // The steps do nothing: their length in time is the pacer's, so counting
  // the pause counter from 1 past the count costs next to nothing.
  float counter = 1;
  while (counter <= count) counter += 1;
  pause_counter_ = counter;
}

std::string Dialogue::MenuKey(double lower, double upper, std::string_view message,
                              const std::function<void()>& show_menu, Redraw redraw) {
  rt::Screen& screen = runtime_.screen;
  ClearScreen();
  show_menu();
  for (;;) {
    std::string key = runtime_.keyboard.ReadKey(screen);
    const double value = rt::TextValue(key);
    if (!(value < lower) && !(value > upper)) return key;
    ClearScreen();
    screen.PrintLine(message);
    Pause(kErrorPause);
    if (redraw == Redraw::kClearFirst) ClearScreen();
    show_menu();
  }
}

bool Dialogue::ConfirmY(std::string& confirmation_key) {
  confirmation_key = runtime_.keyboard.ReadKey(runtime_.screen);
  if (confirmation_key == "y") confirmation_key[0] = 'Y';
  return confirmation_key == "Y";
}

void Dialogue::FileChoice(const rt::Command& listing, const std::vector<std::string>& instructions,
                          std::string_view prompt, std::string& file_name,
                          std::string& confirmation_key) {
  rt::Screen& screen = runtime_.screen;
  for (;;) {
    ClearScreen();
    RunCommand(listing);
    for (const std::string& line : instructions) screen.PrintLine(line);
    file_name = rt::InputLine(screen, runtime_.keyboard, prompt);
    unread_.reset();  // read while the name was typed below it
    screen.PrintLine("You typed " + file_name + ".");
    screen.PrintLine("Press Y if this is the file you want to transfer.");
    if (ConfirmY(confirmation_key)) return;
    ClearScreen();
    screen.PrintLine("You pressed a key other than Y.  Let's try again.");
    Pause(kErrorPause);
  }
}

bool Dialogue::NamesOneFile(const std::string& file_name) {
  std::string_view name = file_name;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (!name.empty() && name != "." && name != ".." && name.find('\\') == std::string_view::npos) {
    return true;
  }
  ++failures_;
  runtime_.screen.PrintLine(kNotOneFile);
  Pause(kErrorPause);
  return false;
}

rt::Outcome Dialogue::RunCommand(const rt::Command& command) {
  const int row = runtime_.screen.CursorRow();
  const rt::Outcome outcome = rt::RunCommand(runtime_, command);
  if (outcome != rt::Outcome::kDone) ++failures_;
  // Rows the output took (a screen that scrolled counts as few), added to
  // those of the commands before it on the same screen.
  const int lines = std::max(1, runtime_.screen.CursorRow() - row);
  const bool failed = outcome != rt::Outcome::kDone;
  unread_ = unread_ ? Unread{unread_->lines + lines, unread_->failed || failed}
                    : Unread{lines, failed};
  return outcome;
}

}  // namespace diskdialogue
