#include "dietscan/start_up.h"

#include "suite/user_number.h"

#include "runtime/base/failure.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"

namespace dietscan {

UserNumber ReadUserNumber(rt::Files& files, rt::Screen& screen, std::string_view given) {
  screen.ClearScreen();
  return {UserOfRun(files, given, [&screen] { screen.PrintLine(kImpossibleNumber); })};
}

void FinishRun(rt::Screen& screen) {
  screen.ClearScreen();
  screen.PrintLine(kCompleted);
  rt::EndProgram(0);
}

void RefuseRun(rt::Screen& screen, const std::string& message) {
  screen.PrintLine(message);
  rt::Refuse(message);
}

}  // namespace dietscan
