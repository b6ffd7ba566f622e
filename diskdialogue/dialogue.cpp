#include "diskdialogue/dialogue.h"

#include "runtime/display/keyboard.h"
#include "runtime/text/numbers.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/display/screen.h"

namespace diskdialogue {

const char kNotOneFile[] =
    "Not a file name (empty, \".\", \"..\" or holding a \"\\\"); nothing was transferred.";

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
  screen.ClearScreen();
  show_menu();
  for (;;) {
    std::string key = runtime_.keyboard.ReadKey(screen);
    const double value = rt::TextValue(key);
    if (!(value < lower) && !(value > upper)) return key;
    screen.ClearScreen();
    screen.PrintLine(message);
    Pause(kErrorPause);
    if (redraw == Redraw::kClearFirst) screen.ClearScreen();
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
    screen.ClearScreen();
    RunCommand(listing);
    for (const std::string& line : instructions) screen.PrintLine(line);
    file_name = rt::InputLine(screen, runtime_.keyboard, prompt);
    screen.PrintLine("You typed " + file_name + ".");
    screen.PrintLine("Press Y if this is the file you want to transfer.");
    if (ConfirmY(confirmation_key)) return;
    screen.ClearScreen();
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
  const rt::Outcome outcome = rt::RunCommand(runtime_, command);
  if (outcome != rt::Outcome::kDone) ++failures_;
  return outcome;
}

}  // namespace diskdialogue
