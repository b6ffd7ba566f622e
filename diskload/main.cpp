#include "diskload/diskload.h"
#include "runtime/command/dos_shell.h"
#include "runtime/program.h"

int main(int argc, char** argv) {
  const std::string usage =
      "Usage: diskload\n"
      "Restores files from the backup disk into the suite's data directory\n"
      "morvadex\\compact, in a dialogue. Run it in the suite's directory. C: is that\n"
      "directory; the other drive letters come from drives.cfg there\n"
      "(\"A: /path/to/backup-folder\").\n";
  return rt::RunMain(argc, argv, "diskload", usage,
                     rt::WithDosShell([](rt::CommandRuntime& runtime) { diskload::DiskLoad(runtime).Run(); }));
}
