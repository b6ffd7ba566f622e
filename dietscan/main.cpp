// The diet analysis program: run in the suite's directory, with no arguments.

#include "dietscan/dietscan.h"
#include "runtime/program/program.h"

namespace {
const char kUsage[] =
    "Usage: dietscan\n"
    "\n"
    "Analyses the recorded diet of the user whose number is in tempstor\\ssn,\n"
    "reading the diet record files in MORVADEX and the food database aNEW#\n"
    "below the current directory, and writes the meal averages, daily\n"
    "averages, day totals and day count beside the diet records\n"
    "(MORVADEX\\<stem>H, L, M and N). Run it in the suite's directory; it\n"
    "asks nothing and takes no arguments.\n"
    "\n"
    "When standard output is not a terminal, each screen is written to it as\n"
    "text (frames separated by a form-feed line).\n"
    "\n"
    "Ctrl-C ends the run at any point; it leaves the terminal as it was and\n"
    "no temporary file, and the result files are then either all four of the\n"
    "earlier run or all four new ones.\n"
    "\n"
    "Exit status: 0 done; 1 a file operation or a write to standard output\n"
    "failed (reported on standard error); 2 input refused (an impossible user\n"
    "number, a diet of more than 10 days or a meal of more than 15 entries, an\n"
    "unknown argument).\n";
}  // namespace

int main(int argc, char** argv) {
  return rt::RunMain(argc, argv, "dietscan", kUsage,
                     [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
}
