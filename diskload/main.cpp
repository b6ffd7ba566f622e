#include "diskdialogue/data_directory.h"
#include "diskload/diskload.h"
#include "runtime/command/command.h"
#include "runtime/program/program.h"

int main(int argc, char** argv) {
  const std::string usage =
      "Usage: diskload\n"
      "Restores files from the backup disk into the suite's data directory\n"
      "morvadex\\compact, in a dialogue. Run it in the suite's directory. C: is that\n"
      "directory; the other drive letters come from drives.cfg there\n"
      "(\"A: /path/to/backup-folder\").\n"
      "Ctrl-C leaves the dialogue at any point. It leaves the terminal as it was and\n"
      "no temporary file; the files restored so far stay whole in morvadex\\compact.\n";
  return rt::RunMain(argc, argv, "diskload", usage,
                     diskdialogue::InSuite([](rt::CommandRuntime& runtime) {
                       diskload::DiskLoad(runtime).Run();
                     }));
}
