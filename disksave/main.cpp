#include "diskdialogue/data_directory.h"
#include "disksave/disksave.h"
#include "runtime/command/command.h"
#include "runtime/program/program.h"

int main(int argc, char** argv) {
  const std::string usage =
      "Usage: disksave\n"
      "Backs up the suite's data directory morvadex\\compact onto a backup disk, in a\n"
      "dialogue. Run it in the suite's directory. C: is that directory; the other\n"
      "drive letters come from drives.cfg there (\"A: /path/to/backup-folder\").\n"
      "Ctrl-C leaves the dialogue at any point. It leaves the terminal as it was and\n"
      "no temporary file; the files copied so far stay whole on the backup disk, and\n"
      "no file is erased that was not copied.\n";
  return rt::RunMain(argc, argv, "disksave", usage,
                     diskdialogue::InSuite([](rt::CommandRuntime& runtime) {
                       disksave::DiskSave(runtime).Run();
                     }));
}
