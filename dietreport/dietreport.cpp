#include "dietreport/dietreport.h"

#include <optional>
#include <sstream>
#include <string_view>

#include "dietreport/data_report.h"
#include "dietreport/food_sources.h"
#include "dietreport/report_nutrients.h"
#include "dietreport/report.h"
#include "dietreport/result_set.h"
#include "dietreport/text_report.h"
#include "suite/user_number.h"
#include "runtime/program/command_line.h"
#include "runtime/base/failure.h"
#include "runtime/files/files.h"

namespace dietreport {

const char kUsage[] =
    "Usage: dietreport [--csv | --json] [--ascii] [--meals] [--days]\n"
    "                  [--sex female|male --age YEARS] [--sources [NUTRIENT]]\n"
    "                  [--user NUMBER]\n"
    "\n"
    "Shows the diet analysis of the suite's current user (the number in\n"
    "tempstor\\ssn) from its result files MORVADEX\\<stem>H, L, M and N: each\n"
    "nutrient's daily average by name and unit beside the US Daily Value for\n"
    "adults (upper limits marked as such), its lowest and highest day total,\n"
    "each meal's share of the food energy, the food energy by source beside the\n"
    "acceptable ranges, and the day totals; with --sex and --age, also the\n"
    "Dietary Reference Intakes of that group; with --sources, the foods that\n"
    "gave each nutrient. Run it in the suite's directory; it writes no file of\n"
    "the suite.\n"
    "\n"
    "Exit status: 0 done; 1 no results, a file missing, unreadable or not of one\n"
    "analysis (reported on standard error); 2 a wrong command line or an\n"
    "impossible user number.\n";

const rt::OptionSpec kOptions[9] = {
    {"csv", "", "one row per nutrient, comma-separated (RFC 4180)"},
    {"json", "", "all of the report as one JSON object"},
    {"ascii", "", "draw the bars with '#' and '=' instead of block characters"},
    {"meals", "", "also show all 26 nutrients by meal"},
    {"days", "", "also show all 26 nutrients by day"},
    {"sex", "SEX", "female or male: with --age, compare with the DRI of that group"},
    {"age", "YEARS", "age in whole years, from 1: with --sex"},
    {"sources", "NUTRIENT", "the foods that gave the most of each nutrient, or all of one", true},
    {"user", "NUMBER", "the files of this user number instead of tempstor\\ssn"},
};

namespace {

constexpr char kProgram[] = "dietreport";

Outcome Refused(const std::string& what) { return {2, "", rt::RefusalText(kProgram, what)}; }

// A typed user number names files, so only digits are taken: 1 to 9 of them
// with a value of at least 1, as the number file holds them.
bool IsUserNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return suite::IsPossibleUserNumber(text);
}

bool IsWholeYears(const std::string& text, int* years) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *years = std::stoi(text);
  return *years >= kMinAge && *years <= kMaxAge;
}

}  // namespace

namespace {

// What the options given so far have set that a later one is checked
// against.
struct Seen {
  bool format = false;
  std::optional<Sex> sex;
  std::optional<int> age;
};

// Takes one option into *options; what is wrong with its value, or "".
std::string Take(const rt::GivenOption& given, Options* options, Seen* seen) {
  const std::string value = rt::EscapeControls(given.value);
  if (given.name == "csv" || given.name == "json") {
    const Format format = given.name == "csv" ? Format::kCsv : Format::kJson;
    if (seen->format && options->format != format) return "--csv and --json cannot be used together";
    seen->format = true;
    options->format = format;
  } else if (given.name == "ascii") {
    options->ascii = true;
  } else if (given.name == "meals") {
    options->meals = true;
  } else if (given.name == "days") {
    options->days = true;
  } else if (given.name == "sex") {
    if (given.value != "female" && given.value != "male") {
      return "invalid sex '" + value + "' (female or male)";
    }
    seen->sex = given.value == "male" ? Sex::kMale : Sex::kFemale;
  } else if (given.name == "age") {
    int years = 0;
    if (!IsWholeYears(given.value, &years)) {
      return "invalid age '" + value +
             "' (whole years from 1 to 130; the reference intakes of infants are set by month)";
    }
    seen->age = years;
  } else if (given.name == "sources") {
    const int nutrient = given.value.empty() ? -1 : NutrientNamed(given.value);
    if (!given.value.empty() && nutrient < 0) {
      return "unknown nutrient '" + value + "' (a code such as CALO or a name such as \"Food energy\")";
    }
    options->sources = nutrient;
  } else if (given.name == "user") {
    if (!IsUserNumber(given.value)) {
      return "invalid user number '" + value + "' (1 to 9 digits, from 1 to 999999999)";
    }
    options->user = given.value;
  }
  return {};
}

}  // namespace

Outcome ParseOptions(const std::vector<std::string>& args, Options* options) {
  const rt::CommandLine line =
      rt::ParseCommandLine(std::vector<std::string_view>(args.begin(), args.end()), kOptions);
  std::ostringstream out, err;
  if (const std::optional<int> status =
          rt::AnswerCommandLine(line, kProgram, kUsage, kOptions, out, err)) {
    return {*status, out.str(), err.str()};
  }
  Seen seen;
  for (const rt::GivenOption& given : line.options) {
    const std::string complaint = Take(given, options, &seen);
    if (!complaint.empty()) return Refused(complaint);
  }
  if (seen.sex.has_value() != seen.age.has_value()) {
    return Refused(seen.sex ? "--sex needs --age: the reference intakes are by sex and age"
                            : "--age needs --sex: the reference intakes are by sex and age");
  }
  if (seen.sex) options->life_stage = LifeStage{*seen.sex, *seen.age};
  return {-1, "", ""};
}

Outcome RunDietReport(const std::vector<std::string>& args, rt::FileSystem& fs,
                      const std::string& root, const std::function<void()>& on_wait) {
  Options options;
  Outcome outcome = ParseOptions(args, &options);
  if (outcome.status >= 0) return outcome;
  try {
    std::string user = options.user;
    if (user.empty()) {
      rt::Files files(fs, root);
      user = suite::ReadUserSsn(files);
      // Refused as the analysis refuses them: input, not a failing operation.
      if (!suite::StemStaysInMorvadex(user)) {
        throw rt::Failure("cannot use", std::string(suite::kUserNumberFile),
                          "the user number would name files outside MORVADEX", 2);
      }
      if (!suite::IsPossibleUserNumber(user)) {
        throw rt::Failure("cannot use", std::string(suite::kUserNumberFile),
                          "the user number is not from 1 to 999999999", 2);
      }
    }
    const ResultSet results = ReadResultFiles(fs, root, user, on_wait);
    Report report = BuildReport(results, options.life_stage);
    if (options.sources && results.day_count >= 1) {
      report.sources = ReadFoodSources(fs, root, results);
      report.sources_of = *options.sources;
    }
    switch (options.format) {
      case Format::kText:
        outcome.out = TextReport(
            report, {options.ascii ? Bars::kAscii : Bars::kBlocks, options.meals, options.days});
        break;
      case Format::kCsv:
        outcome.out = CsvReport(report);
        break;
      case Format::kJson:
        outcome.out = JsonReport(report);
        break;
    }
    outcome.status = 0;
  } catch (const rt::Failure& failure) {
    return {failure.status(), "", std::string(kProgram) + ": " + failure.what() + "\n"};
  } catch (const std::bad_alloc&) {
    return {1, "", std::string(kProgram) + ": out of memory\n"};
  }
  return outcome;
}

}  // namespace dietreport
