#include "diskdialogue/data_directory.h"

#include "runtime/command/command.h"
#include "runtime/command/dos_shell.h"
#include "runtime/program/program.h"
#include "suite/suite_directory.h"
#include "suite/suite_folders.h"

namespace diskdialogue {

rt::SuiteFolders SuiteFolders() {
  return rt::SuiteFolders{
      {std::string(suite::kDataDirectory), std::string(suite::kFoodDatabase),
       std::string(suite::kSettingsFolder)},
      std::string(suite::kCompactDirectory)};
}

std::string DataDirectoryText() {
  std::string text(suite::kCompactDirectory);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string DataDirectoryOn(const std::string& drive) {
  return drive + ":" + DataDirectoryText() + "\\";
}

std::function<void(rt::Runtime&)> InSuite(std::function<void(rt::CommandRuntime&)> program) {
  return [with_shell = rt::WithDosShell(SuiteFolders(), std::move(program))](rt::Runtime& runtime) {
    suite::RequireSuite(runtime.fs, runtime.root, {.data_directory = true});
    with_shell(runtime);
  };
}

}  // namespace diskdialogue
