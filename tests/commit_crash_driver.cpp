// A test driver, not part of the suite: the diet analysis run in the current
// directory on the real disk, killed by SIGKILL just before its k-th change
// to the disk (k from the command line; 0 never). Without a kill it reports
// the number of changes a whole run makes on standard error, so that a test
// can kill a run at every one of them.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "dietscan/dietscan.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "tests/killing_filesystem.h"

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  crash_driver::kill_at = std::atol(argv[1]);
  rt::RealFileSystem real;
  crash_driver::KillingFileSystem fs(real);
  const std::string root = std::filesystem::current_path().string();
  rt::Screen screen;
  std::istringstream keys;
  rt::ScriptedKeyboard keyboard(keys);
  rt::NoPacer pacer;
  int status;
  {
    rt::Files files(fs, root);
    rt::Runtime runtime{screen, keyboard, fs, files, pacer, root};
    status = rt::RunProgram(runtime, std::cerr, "dietscan",
                            [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
  }
  std::cerr << "changes " << crash_driver::changes << "\n";
  return status;
}
