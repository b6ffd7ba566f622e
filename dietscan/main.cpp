// The diet analysis program: run in the suite's directory.

#include <string>
#include <string_view>
#include <vector>

#include "dietscan/dietscan.h"
#include "runtime/program/batch.h"
#include "runtime/program/command_line.h"
#include "runtime/program/program.h"
#include "suite/user_number.h"

namespace {

constexpr char kProgram[] = "dietscan";

const char kUsage[] =
    "Usage: dietscan [--user NUMBER]\n"
    "\n"
    "Analyses the recorded diet of the user whose number is in tempstor\\ssn\n"
    "(or of the user NUMBER), reading the diet record files in MORVADEX and\n"
    "the food database aNEW# below the current directory, and writes the meal\n"
    "averages, daily averages, day totals and day count beside the diet\n"
    "records (MORVADEX\\<stem>H, L, M and N). Run it in the suite's directory;\n"
    "it asks nothing.\n"
    "\n"
    "When standard output is not a terminal, each screen is written to it as\n"
    "text (frames separated by a form-feed line).\n"
    "\n"
    "Ctrl-C ends the run at any point; it leaves the terminal as it was and\n"
    "no temporary file, and the result files are then either all four of the\n"
    "earlier run or all four new ones.\n"
    "\n"
    "Exit status: 0 done; 1 a file operation or a write to standard output\n"
    "failed, or the directory is no suite (reported on standard error); 2\n"
    "input refused (an impossible user number, a diet of more than 10 days or\n"
    "a meal of more than 15 entries, an unknown argument).\n";

const rt::OptionSpec kOptions[] = {suite::kUserOption};

// The user number given, empty for the one of tempstor\ssn.
rt::Parsed<std::string> ParseOptions(const std::vector<std::string_view>& args) {
  const rt::CommandLine line = rt::ParseCommandLine(args, kOptions);
  if (std::optional<rt::BatchResult> answer = rt::CommandLineAnswer(line, kProgram, kUsage, kOptions)) {
    return *std::move(answer);
  }
  std::string user;
  for (const rt::GivenOption& given : line.options) {
    if (!suite::IsTypedUserNumber(given.value)) {
      return rt::Refusal(kProgram, suite::TypedUserNumberComplaint(given.value));
    }
    user = given.value;
  }
  return user;
}

}  // namespace

int main(int argc, char** argv) {
  const rt::Parsed<std::string> parsed = ParseOptions({argv + 1, argv + argc});
  if (const rt::BatchResult* answer = std::get_if<rt::BatchResult>(&parsed)) {
    return rt::WriteAnswer(kProgram, *answer);
  }
  const std::string& user = std::get<std::string>(parsed);
  return rt::RunOnScreen(kProgram, [&user](rt::Runtime& r) { dietscan::DietScan(r, user).Run(); });
}
