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
    suite::kUserOption,
};

namespace {

constexpr char kProgram[] = "dietreport";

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
    if (!suite::IsTypedUserNumber(given.value)) return suite::TypedUserNumberComplaint(given.value);
    options->user = given.value;
  }
  return {};
}

}  // namespace

rt::Parsed<Options> ParseOptions(const std::vector<std::string>& args) {
  const rt::CommandLine line =
      rt::ParseCommandLine(std::vector<std::string_view>(args.begin(), args.end()), kOptions);
  if (std::optional<rt::BatchResult> answer = rt::CommandLineAnswer(line, kProgram, kUsage, kOptions)) {
    return *std::move(answer);
  }
  Options options;
  Seen seen;
  for (const rt::GivenOption& given : line.options) {
    const std::string complaint = Take(given, &options, &seen);
    if (!complaint.empty()) return rt::Refusal(kProgram, complaint);
  }
  if (seen.sex.has_value() != seen.age.has_value()) {
    return rt::Refusal(kProgram, seen.sex ? "--sex needs --age: the reference intakes are by sex and age"
                                          : "--age needs --sex: the reference intakes are by sex and age");
  }
  if (seen.sex) options.life_stage = LifeStage{*seen.sex, *seen.age};
  return options;
}

rt::BatchResult ShowReport(const Options& options, rt::FileSystem& fs, const std::string& root,
                           const std::function<void()>& on_wait) {
  std::string user = options.user;
  if (user.empty()) {
    rt::Files files(fs, root);
    user = suite::UserOfRun(files, {});
  }
  const ResultSet results = ReadResultFiles(fs, root, user, on_wait);
  Report report = BuildReport(results, options.life_stage);
  if (options.sources && results.day_count >= 1) {
    report.sources = ReadFoodSources(fs, root, results);
    report.sources_of = *options.sources;
  }
  rt::BatchResult outcome;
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
  return outcome;
}

rt::BatchResult RunDietReport(const std::vector<std::string>& args, rt::FileSystem& fs,
                              const std::string& root, const std::function<void()>& on_wait) {
  const rt::Parsed<Options> parsed = ParseOptions(args);
  if (const rt::BatchResult* answer = std::get_if<rt::BatchResult>(&parsed)) return *answer;
  rt::BatchRuntime runtime{fs, root};
  return rt::RunBatchBody(runtime, kProgram, [&](rt::BatchRuntime& r) {
    return ShowReport(std::get<Options>(parsed), r.fs, r.root, on_wait);
  });
}

}  // namespace dietreport
