#pragma once
// Start and end of a run: the colour setting, the user number and the
// completion message. The user number is the one value of this stage that
// later stages read.

#include <string>
#include <string_view>

#include "dietscan/suite_names.h"
#include "runtime/text/text.h"
#include "suite/colour_setting.h"
#include "suite/user_number.h"

namespace rt {
class Files;
class Screen;
}  // namespace rt

namespace dietscan {

// What follows a refusal of the diet record's counts.
inline constexpr std::string_view kAborted = "The program is aborted.";
inline constexpr std::string_view kCompleted = "The diet analysis has been completed and recorded.";

// UserSsn: the first field of tempstor\ssn, as read, or the number given
// with --user, for the whole run.
struct UserNumber {
  rt::Text number;
};

// Clears the screen and takes `given` or else reads UserSsn (UserOfRun); a
// number refused there is shown as kImpossibleNumber and ends the run
// (status 2) before any diet file is opened.
UserNumber ReadUserNumber(rt::Files& files, rt::Screen& screen, std::string_view given = {});

// Clears the screen, shows the completion message and ends the program.
[[noreturn]] void FinishRun(rt::Screen& screen);

// Ends the run with status 2: the message on the screen and standard error.
[[noreturn]] void RefuseRun(rt::Screen& screen, const std::string& message);

}  // namespace dietscan
