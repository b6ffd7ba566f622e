// The diet record program: run in the suite's directory (or with
// --new-suite, anywhere).

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "dietrecord/diet_csv.h"
#include "dietrecord/dietrecord.h"
#include "dietrecord/record_dialogue.h"
#include "runtime/program/batch.h"
#include "runtime/program/program.h"
#include "suite/data_commit.h"
#include "suite/food_record.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "dietrecord";

// The food database a new suite copies: the package's (beside the
// program's installed place, for any prefix), or the source tree's when
// the program is the build tree's own (the same folder, by identity).
void FindFoodDatabase(dietrecord::Surroundings* around) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    around->food_database_places = "(the program's own folder is unknown)";
    return;
  }
  const std::string database(suite::kFoodDatabase);
  const fs::path installed = program.parent_path() / ZELMORA_INSTALLED_FOODS / database;
  around->food_database_places = installed.lexically_normal().string();
  if (fs::is_directory(installed, error)) {
    around->food_database = installed.lexically_normal().string();
    return;
  }
  const fs::path source = fs::path(ZELMORA_SOURCE_FOODS) / database;
  if (fs::equivalent(program.parent_path(), ZELMORA_BUILD_DIR, error) &&
      fs::is_directory(source, error)) {
    around->food_database = source.string();
  }
}

std::optional<std::string> ReadStandardInput();

// What the runs outside the dialogue take from the process: the package's
// food database, standard input, a prompt on a terminal, and the notice of a
// wait told at once on standard error.
dietrecord::Surroundings Around() {
  dietrecord::Surroundings around;
  FindFoodDatabase(&around);
  around.read_input = ReadStandardInput;
  if (isatty(STDIN_FILENO) == 1) {
    around.ask_user = [](const std::string& complaint) -> std::optional<std::string> {
      if (!complaint.empty()) std::cerr << kProgram << ": " << complaint << ".\n";
      std::cerr << "User number of the new suite (1 to 999999999)? " << std::flush;
      std::string line;
      if (!std::getline(std::cin, line)) return std::nullopt;
      return line;
    };
  }
  around.on_wait = [] {
    std::cerr << kProgram << ": " << suite::kWaitingForDataDirectory << "\n" << std::flush;
  };
  return around;
}

std::optional<std::string> ReadStandardInput() {
  std::string input;
  char room[65536];
  while (std::cin.read(room, sizeof(room)) || std::cin.gcount() > 0) {
    input.append(room, static_cast<size_t>(std::cin.gcount()));
    if (input.size() > dietrecord::kMaxCsvBytes) return std::nullopt;
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  const rt::Parsed<dietrecord::Options> parsed =
      dietrecord::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  const auto* options = std::get_if<dietrecord::Options>(&parsed);
  if (options != nullptr && options->mode == dietrecord::Mode::kDialogue) {
    const std::string user = options->user;
    return rt::RunOnScreen(kProgram, [&user](rt::Runtime& runtime) {
      dietrecord::RecordDialogue(runtime, user).Run();
    });
  }
  return rt::RunBatch(kProgram, parsed,
                      [](const dietrecord::Options& batch, rt::BatchRuntime& runtime) {
                        return dietrecord::RunOutsideDialogue(batch, runtime.fs, runtime.root,
                                                              Around());
                      });
}
