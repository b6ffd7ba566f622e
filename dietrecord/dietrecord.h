#pragma once
// DIETRECORD: a user's diet recorded with nothing but this package.
//
// A new suite (--new-suite), the foods found by words of their names
// (--find), the record in a dialogue on the suite's screen, and the record
// as CSV out (--export) and in (--import). The record's files are replaced
// all or none, under the data directory's lock and commit record, as the
// analysis replaces its results.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/program/batch.h"
#include "runtime/program/command_line.h"

namespace rt {
class FileSystem;
}  // namespace rt

namespace dietrecord {

enum class Mode {
  kDialogue, kNewSuite, kFind, kExport, kImport, kList, kListRecord, kAddFood, kAddRecipe, kRemoveFood,
};

struct Options {
  Mode mode = Mode::kDialogue;
  std::string user;  // empty: the number in tempstor\ssn (for a new suite: asked)
  std::string dir;   // --new-suite
  std::string file;  // --import, --add-food, --add-recipe; "-" for standard input
  std::string name;      // --name: of a recipe
  std::string servings;  // --servings: of a recipe, as typed
  std::string code;      // --remove-food
  bool replace = false;
  std::vector<std::string> words;  // --find, as typed (UTF-8)
};

extern const char kUsage[];
extern const rt::OptionSpec kOptions[13];

// The command line as every program of the suite reads it: --help and
// --version answer (status 0), a refusal is one line and "Try 'dietrecord
// --help'" (status 2). Then the options' own checks: one of --new-suite,
// --find, --export, --import, --list, --list-record, --add-food,
// --add-recipe and --remove-food at most, --replace only with --import,
// --name and --servings (a number above 0) with --add-recipe and only there,
// words only after --find and at least one there, a user number of 1 to 9
// digits and a value from 1. Otherwise the options to run with.
rt::Parsed<Options> ParseOptions(const std::vector<std::string>& args);

// What the runs outside the dialogue take from around them.
struct Surroundings {
  // The food database a new suite copies (host path), and where it was
  // looked for, for the failure when there is none (`food_database` empty).
  std::string food_database;
  std::string food_database_places;
  // Standard input, whole: nothing when it holds more than kMaxCsvBytes.
  std::function<std::optional<std::string>()> read_input;
  // The user number typed at a prompt on a terminal, after the complaint
  // about the last answer (empty the first time); nothing at the end of the
  // input. Empty when there is no terminal to ask on.
  std::function<std::optional<std::string>(const std::string& complaint)> ask_user;
  // Tells at once, on standard error, that another program holds the data
  // directory's lock and the run waits for it.
  std::function<void()> on_wait;
};

// --new-suite, --find, --export, --import, --list or --list-record (any mode but the dialogue,
// which runs on the screen) in the directory `root`: status 0 with what it
// shows on `out` (and warnings on `err`), or 1 with one sentence on `err`
// (2 for an impossible user number); nothing is changed then. A failing
// file operation ends it with a Failure, for the frame (rt::RunBatch).
rt::BatchResult RunOutsideDialogue(const Options& options, rt::FileSystem& fs, const std::string& root,
                           const Surroundings& around);

}  // namespace dietrecord
