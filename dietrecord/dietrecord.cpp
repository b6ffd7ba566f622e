#include "dietrecord/dietrecord.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <string_view>

#include "dietrecord/diet.h"
#include "dietrecord/diet_csv.h"
#include "dietrecord/entry_rules.h"
#include "dietrecord/food_book.h"
#include "dietrecord/food_search.h"
#include "dietrecord/new_suite.h"
#include "dietrecord/own_foods.h"
#include "dietrecord/record_listing.h"
#include "dietrecord/user_list.h"
#include "runtime/base/failure.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/cp437.h"
#include "runtime/text/numbers.h"
#include "suite/data_commit.h"
#include "suite/suite_directory.h"
#include "suite/user_number.h"

namespace dietrecord {

const char kUsage[] =
    "Usage: dietrecord [--user NUMBER]\n"
    "  or:  dietrecord --new-suite DIR [--user NUMBER]\n"
    "  or:  dietrecord --find WORDS...\n"
    "  or:  dietrecord --export [--user NUMBER]\n"
    "  or:  dietrecord --import FILE [--replace] [--user NUMBER]\n"
    "  or:  dietrecord --list\n"
    "  or:  dietrecord --list-record [--user NUMBER]\n"
    "  or:  dietrecord --add-food FILE\n"
    "  or:  dietrecord --add-recipe FILE --name NAME --servings N\n"
    "  or:  dietrecord --remove-food CODE\n"
    "\n"
    "Records the diet of the suite's current user (the number in tempstor\\ssn)\n"
    "in the diet record files MORVADEX\\<stem>G, F1 to F10 and E1 to E10 that\n"
    "dietscan analyses. With no option, a dialogue: choose a day and a meal,\n"
    "add entries from the food database aNEW# (words of a food's name or its\n"
    "code, the amount, the measure), change, move and delete them, insert,\n"
    "delete and copy days, copy meals, list the record, save. Run it in the\n"
    "suite's directory; --new-suite makes one. Own foods and recipes take\n"
    "the codes 651 to 700.\n"
    "\n"
    "The record is replaced all or none: a dietscan at the same moment reads\n"
    "the old record or the new one, never a mix.\n"
    "\n"
    "Exit status: 0 done; 1 a file operation failed, or a CSV line, a food\n"
    "or a folder was refused (one sentence on standard error; nothing was\n"
    "changed, unless it says the record is saved); 2 a wrong command line, an\n"
    "impossible user number or a record beyond the tables.\n";

const rt::OptionSpec kOptions[13] = {
    {"new-suite", "DIR", "make a new suite in DIR (a new or empty folder)"},
    {"find", "", "list the foods whose names hold every one of the WORDS"},
    {"export", "", "write the record as CSV on standard output"},
    {"import", "FILE", "make the record from a CSV file ('-': standard input)"},
    {"replace", "", "with --import: replace a record the user already has"},
    {"add-food", "FILE", "add own foods from a CSV file (name,serving,grams,CALO,...)"},
    {"add-recipe", "FILE", "add a recipe from a CSV file of ingredients (code,amount,measure)"},
    {"name", "NAME", "with --add-recipe: the recipe's name"},
    {"servings", "N", "with --add-recipe: the servings the recipe makes"},
    {"remove-food", "CODE", "remove an own food that no diet record uses"},
    {"list", "", "list the users that have a diet record in the suite"},
    {"list-record", "", "list the record: each entry's grams and kcal, each meal's and day's"},
    suite::kUserOption,
};

namespace {

constexpr char kProgram[] = "dietrecord";

rt::BatchResult Refused(const std::string& what) { return rt::Refusal(kProgram, what); }

rt::BatchResult Failed(const std::string& sentence, int status = 1) {
  return {status, "", std::string(kProgram) + ": " + sentence + "\n"};
}

std::string DosPathOfRecord(const std::string& user) { return suite::UserFileStemOf(user) + "G"; }

rt::BatchResult Find(const Options& options, rt::Files& files) {
  std::vector<std::string> texts;
  for (const std::string& word : options.words) {
    const rt::Cp437Text text = rt::Cp437OfUtf8(word);
    if (text.trouble != rt::Cp437Text::Trouble::kNone) {
      return Failed("no food's name holds \"" + rt::EscapeControls(word) +
                    "\": it is not text of code page 437");
    }
    texts.push_back(text.text);
  }
  const std::vector<std::string> words = SearchWords(texts);
  FoodBook foods(files);
  const std::vector<const Food*> found = FindFoods(foods.All(), words);
  if (found.empty() && words.size() == 1 && CodeOfWord(words[0]) >= 0) {
    const int code = CodeOfWord(words[0]);
    const std::string told = "no food has the code " + std::to_string(code);
    if (code >= kFirstOwnCode && code <= kLastOwnCode) {
      return Failed(told + "; it is free for an own food (dietrecord --add-food FILE).");
    }
    return Failed(told + (code < 1 || code > kMaxFoodCode ? " (the codes run from 1 to 700)." : "."));
  }
  if (found.empty()) {
    std::string shown;
    for (size_t i = 0; i < words.size(); ++i) {
      if (i > 0) shown += i + 1 == words.size() ? " and " : ", ";
      shown += rt::Utf8OfCp437(Quoted(words[i]));
    }
    return Failed("no food's name holds " + std::string(words.size() > 1 ? "every one of " : "") +
                  shown + ".");
  }
  rt::BatchResult outcome;
  for (const Food* food : found) outcome.out += rt::Utf8OfCp437(FoundLine(*food)) + "\n";
  return outcome;
}

rt::BatchResult Export(const Options& options, rt::Files& files, const Surroundings& around) {
  const std::string user = suite::UserOfRun(files, options.user);
  const std::optional<Diet> diet = LoadDietGuarded(files, user, around.on_wait);
  if (!diet) {
    return Failed("user " + user + " has no diet record (" + DosPathOfRecord(user) + ").");
  }
  FoodBook foods(files);
  return {0, DietCsv(*diet, foods), ""};
}

rt::BatchResult ListRecordOf(const Options& options, rt::Files& files, const Surroundings& around) {
  const std::string user = suite::UserOfRun(files, options.user);
  const std::optional<Diet> diet = LoadDietGuarded(files, user, around.on_wait);
  if (!diet) {
    return Failed("user " + user + " has no diet record (" + DosPathOfRecord(user) + ").");
  }
  FoodBook foods(files);
  rt::BatchResult outcome;
  for (const std::string& line : ListingLines(ListRecord(*diet, foods), user)) {
    outcome.out += rt::Utf8OfCp437(line) + "\n";
  }
  return outcome;
}

// The CSV of --import, --add-food or --add-recipe: the file, or standard
// input for "-"; nothing, with the refusal, where it cannot be read.
std::optional<std::string> ReadCsvInput(const Options& options, rt::FileSystem& fs,
                                        const std::string& root, const Surroundings& around,
                                        rt::BatchResult* refusal) {
  const bool from_input = options.file == "-";
  const std::string shown = from_input ? "standard input" : options.file;
  std::string csv;
  if (from_input) {
    std::optional<std::string> input = around.read_input();
    if (!input) *refusal = Failed(shown + " holds more than 4 MiB; nothing was changed.");
    return input;
  }
  const std::string host = options.file.starts_with('/') ? options.file : root + "/" + options.file;
  if (const int error = fs.ReadAll(host, &csv, kMaxCsvBytes)) {
    const std::string why = error == EFBIG           ? "it is larger than 4 MiB"
                            : error == rt::kNotAFile ? "it is not a regular file"
                                                     : rt::CauseOf(error);
    *refusal = Failed("cannot read " + shown + ": " + why + "; nothing was changed.");
    return std::nullopt;
  }
  return csv;
}

// A CSV's refusal as a sentence: the file, the line and field, what.
rt::BatchResult CsvRefusal(const Options& options, const CsvProblem& problem) {
  const std::string shown = options.file == "-" ? "standard input" : options.file;
  const std::string where = problem.line > 0 ? problem.Sentence()
                            : problem.field.empty() ? problem.what
                                                    : problem.field + ": " + problem.what;
  return Failed(shown + ", " + rt::Utf8OfCp437(where) + "; nothing was changed.");
}

rt::BatchResult AddFoods(const Options& options, rt::Files& files, rt::FileSystem& fs,
                         const std::string& root, const Surroundings& around) {
  rt::BatchResult refusal;
  const std::optional<std::string> csv = ReadCsvInput(options, fs, root, around, &refusal);
  if (!csv) return refusal;
  OwnFoods read;
  if (options.mode == Mode::kAddFood) {
    read = ReadOwnFoodsCsv(*csv);
  } else {
    std::string problem;
    const rt::Cp437Text name = rt::Cp437OfUtf8(options.name);
    if (name.trouble != rt::Cp437Text::Trouble::kNone) {
      return Failed("the recipe's name is not text of code page 437; nothing was changed.");
    }
    FoodBook foods(files);
    read = ReadRecipeCsv(*csv, foods, name.text,
                         rt::TextValue(*ReadNumber(options.servings, &problem)));
  }
  if (read.refusal) return CsvRefusal(options, *read.refusal);
  const std::vector<std::string> codes = AddOwnFoods(files, read.foods, around.on_wait);
  rt::BatchResult outcome;
  for (size_t i = 0; i < codes.size(); ++i) {
    outcome.out += codes[i] + " " + rt::Utf8OfCp437(read.foods[i].name) + "\n";
  }
  return outcome;
}

// The import's line about descriptions whose commas became semicolons:
// "Lines 2 and 5: ...", nothing when there are none.
std::string CommaReport(const std::vector<long>& lines, bool given_back) {
  if (lines.empty()) return "";
  std::string report = lines.size() == 1 ? "Line " : "Lines ";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) report += i + 1 == lines.size() ? " and " : ", ";
    report += std::to_string(lines[i]);
  }
  std::string note = CommaNote(given_back);
  note[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(note[0])));
  return report + ": " + note + "\n";
}

rt::BatchResult Import(const Options& options, rt::Files& files, rt::FileSystem& fs,
                       const std::string& root, const Surroundings& around) {
  rt::BatchResult refusal;
  const std::optional<std::string> csv = ReadCsvInput(options, fs, root, around, &refusal);
  if (!csv) return refusal;
  const std::string user = suite::UserOfRun(files, options.user);
  FoodBook foods(files);
  const CsvDiet read = ReadDietCsv(*csv, foods);
  if (read.refusal) return CsvRefusal(options, *read.refusal);
  // The record is replaced under the lock, after what a stopped run left is
  // finished; the file was read and checked before, so that a slow input
  // keeps no other program waiting.
  suite::GuardDataDirectory(files.file_set(), around.on_wait);
  if (HasDiet(files, user) && !options.replace) {
    return Failed("user " + user + " already has a diet record (" + DosPathOfRecord(user) +
                  "); --replace replaces it. Nothing was changed.");
  }
  SaveDiet(files, user, read.diet);
  rt::BatchResult outcome;
  const int entries = EntryCount(read.diet);
  outcome.out = "The diet record of user " + user + " now holds " + std::to_string(read.diet.days) +
                (read.diet.days == 1 ? " day" : " days") + " and " + std::to_string(entries) +
                (entries == 1 ? " entry" : " entries") + ".\n";
  outcome.out += CommaReport(read.commas_given_back, true) + CommaReport(read.commas_kept, false);
  return outcome;
}

rt::BatchResult NewSuiteRun(const Options& options, rt::FileSystem& fs, const std::string& root,
                    const Surroundings& around) {
  std::string user = options.user;
  if (user.empty()) {
    if (!around.ask_user) {
      return Refused("--new-suite needs --user NUMBER when there is no terminal to ask on");
    }
    // A wrong answer is told and asked for again, as at every prompt.
    std::string complaint;
    for (;;) {
      const std::optional<std::string> typed = around.ask_user(complaint);
      if (!typed) {
        return Failed((complaint.empty() ? std::string("no user number was typed") : complaint) +
                          "; nothing was made.",
                      2);
      }
      user = *typed;
      while (!user.empty() && (user.back() == ' ' || user.back() == '\r')) user.pop_back();
      while (!user.empty() && user.front() == ' ') user.erase(0, 1);
      if (suite::IsTypedUserNumber(user)) break;
      complaint = suite::TypedUserNumberComplaint(user);
    }
  }
  if (around.food_database.empty()) {
    return Failed("cannot find the food database to copy (looked in " +
                  around.food_database_places + "); nothing was made.");
  }
  NewSuite suite;
  suite.dir = options.dir.starts_with('/') ? options.dir : root + "/" + options.dir;
  suite.user = user;
  suite.food_database = around.food_database;
  try {
    MakeNewSuite(fs, suite);
  } catch (const rt::Failure& failure) {
    // Its paths are the host's, UTF-8 as they were typed.
    return Failed(failure.what(), failure.status());
  }
  return {0,
          "A new suite for user " + user + " is ready in " + options.dir +
              ". In it, dietrecord records a diet, dietscan analyses it and dietreport shows "
              "the results.\n",
          ""};
}

}  // namespace

rt::Parsed<Options> ParseOptions(const std::vector<std::string>& args) {
  const rt::CommandLine line = rt::ParseCommandLine(
      std::vector<std::string_view>(args.begin(), args.end()), kOptions, true);
  if (std::optional<rt::BatchResult> answer = rt::CommandLineAnswer(line, kProgram, kUsage, kOptions)) {
    return *std::move(answer);
  }
  Options options;
  std::string mode_given;
  const auto set_mode = [&](Mode mode, std::string_view name) {
    if (!mode_given.empty() && mode_given != name) {
      return "--" + mode_given + " and --" + std::string(name) + " cannot be used together";
    }
    mode_given = name;
    options.mode = mode;
    return std::string();
  };
  for (const rt::GivenOption& given : line.options) {
    std::string complaint;
    if (given.name == "new-suite") {
      complaint = set_mode(Mode::kNewSuite, given.name);
      if (given.value.empty()) complaint = "--new-suite needs the name of a folder";
      options.dir = given.value;
    } else if (given.name == "find") {
      complaint = set_mode(Mode::kFind, given.name);
    } else if (given.name == "export") {
      complaint = set_mode(Mode::kExport, given.name);
    } else if (given.name == "import") {
      complaint = set_mode(Mode::kImport, given.name);
      if (given.value.empty()) complaint = "--import needs a file ('-' for standard input)";
      options.file = given.value;
    } else if (given.name == "list") {
      complaint = set_mode(Mode::kList, given.name);
    } else if (given.name == "list-record") {
      complaint = set_mode(Mode::kListRecord, given.name);
    } else if (given.name == "replace") {
      options.replace = true;
    } else if (given.name == "add-food" || given.name == "add-recipe") {
      complaint = set_mode(given.name == "add-food" ? Mode::kAddFood : Mode::kAddRecipe, given.name);
      if (given.value.empty()) complaint = "--" + std::string(given.name) + " needs a file ('-' for standard input)";
      options.file = given.value;
    } else if (given.name == "name") {
      options.name = given.value;
    } else if (given.name == "servings") {
      options.servings = given.value;
    } else if (given.name == "remove-food") {
      complaint = set_mode(Mode::kRemoveFood, given.name);
      options.code = given.value;
    } else if (given.name == "user") {
      if (!suite::IsTypedUserNumber(given.value)) {
        complaint = suite::TypedUserNumberComplaint(given.value);
      }
      options.user = given.value;
    }
    if (!complaint.empty()) return Refused(complaint);
  }
  if (options.replace && options.mode != Mode::kImport) {
    return Refused("--replace goes with --import");
  }
  if (options.mode == Mode::kAddRecipe) {
    if (options.name.empty()) return Refused("--add-recipe needs --name NAME");
    std::string problem;
    const std::optional<std::string> servings = ReadNumber(options.servings, &problem);
    if (options.servings.empty() || !servings || !(rt::TextValue(*servings) > 0) ||
        !std::isfinite(rt::TextValue(*servings))) {
      return Refused("--add-recipe needs --servings N, a number above 0");
    }
  } else if (!options.name.empty() || !options.servings.empty()) {
    return Refused("--name and --servings go with --add-recipe");
  }
  if (options.mode == Mode::kFind) {
    options.words = line.operands;
    bool any = false;
    for (const std::string& word : line.operands) any = any || word.find_first_not_of(' ') != std::string::npos;
    if (!any) return Refused("--find needs words of a food's name");
  } else if (!line.operands.empty()) {
    return Refused("extra operand '" + rt::EscapeControls(line.operands.front()) + "'");
  }
  return options;
}

rt::BatchResult RunOutsideDialogue(const Options& options, rt::FileSystem& fs,
                                   const std::string& root, const Surroundings& around) {
  if (options.mode == Mode::kNewSuite) return NewSuiteRun(options, fs, root, around);
  const bool of_user = options.mode == Mode::kExport || options.mode == Mode::kImport;
  const bool foods_only = options.mode == Mode::kFind || options.mode == Mode::kAddFood ||
                          options.mode == Mode::kAddRecipe;
  suite::RequireSuite(fs, root,
                      {.data_directory = !foods_only,
                       .food_database = foods_only || options.mode == Mode::kImport ||
                                        options.mode == Mode::kRemoveFood,
                       .user_number_file = of_user && options.user.empty()});
  rt::Files files(fs, root);
  // Every start finishes what a stopped replacement left.
  if (options.mode == Mode::kFind) {
    suite::GuardDataDirectory(files.file_set(), around.on_wait);
    files.file_set().ReleaseGuard();
    return Find(options, files);
  }
  if (options.mode == Mode::kList) {
    suite::GuardDataDirectory(files.file_set(), around.on_wait);
    RefuseWhileBeingReplaced(files, "list the diet records in", "one is");
    rt::BatchResult listed{0, UserList(files), ""};
    files.file_set().ReleaseGuard();
    // No user found is told as no food found is.
    if (listed.out.empty()) return Failed("no user has a diet record in this suite yet.");
    return listed;
  }
  if (options.mode == Mode::kExport) return Export(options, files, around);
  if (options.mode == Mode::kAddFood || options.mode == Mode::kAddRecipe) {
    return AddFoods(options, files, fs, root, around);
  }
  if (options.mode == Mode::kRemoveFood) {
    const std::string name = RemoveOwnFood(fs, root, options.code, around.on_wait);
    return {0, options.code + " " + rt::Utf8OfCp437(name) + " is removed.\n", ""};
  }
  if (options.mode == Mode::kListRecord) return ListRecordOf(options, files, around);
  return Import(options, files, fs, root, around);
}

}  // namespace dietrecord
