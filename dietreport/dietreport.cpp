#include "dietreport/dietreport.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string_view>

#include "dietreport/data_report.h"
#include "dietreport/files_read.h"
#include "dietreport/food_sources.h"
#include "dietreport/html_report.h"
#include "dietreport/report.h"
#include "dietreport/report_nutrients.h"
#include "dietreport/result_set.h"
#include "dietreport/text_report.h"
#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/files.h"
#include "runtime/files/temporary_file.h"
#include "runtime/program/command_line.h"
#include "runtime/text/numbers.h"
#include "suite/suite_directory.h"
#include "suite/suite_folders.h"
#include "suite/user_number.h"

namespace dietreport {

const char kUsage[] =
    "Usage: dietreport [--csv | --json | --html [FILE]] [--ascii] [--meals] [--days]\n"
    "                  [--sex female|male --age YEARS [--pregnant | --lactating]]\n"
    "                  [--height CM --weight KG --activity inactive|low|active|very]\n"
    "                  [--old-daily-values] [--client NAME] [--sources [NUTRIENT]]\n"
    "                  [--user NUMBER]\n"
    "\n"
    "Shows the diet analysis of the suite's current user (the number in\n"
    "tempstor\\ssn) from its result files MORVADEX\\<stem>H, L, M and N: each\n"
    "nutrient's daily average by name and unit beside the % Daily Value of\n"
    "today's US food labels or, with --sex and --age, the Dietary Reference\n"
    "Intakes of that group; its lowest and highest day total, each meal's share\n"
    "of the food energy, the food energy by source beside the acceptable ranges,\n"
    "fibre and alcohol, and the day totals; with --height, --weight and\n"
    "--activity, the estimated energy requirement; with --sources, the foods\n"
    "that gave each nutrient; with --html, one printable page. Run it in the\n"
    "suite's directory; it writes no file of the suite.\n"
    "\n"
    "Exit status: 0 done; 1 no results, a file missing, unreadable or not of one\n"
    "analysis (reported on standard error); 2 a wrong command line, an\n"
    "impossible user number or an --html FILE that is a file of the suite.\n";

const rt::OptionSpec kOptions[17] = {
    {"csv", "", "one row per nutrient, comma-separated (RFC 4180)"},
    {"json", "", "all of the report as one JSON object"},
    {"html", "FILE", "a printable HTML page, to FILE (- or none: stdout)", true},
    {"ascii", "", "draw the bars with '#' and '=' instead of block characters"},
    {"meals", "", "also show all 26 nutrients by meal"},
    {"days", "", "also show all 26 nutrients by day"},
    {"sex", "SEX", "female or male: with --age, compare with the DRI of that group"},
    {"age", "YEARS", "age in whole years, from 1: with --sex"},
    {"pregnant", "", "with --sex female and --age: the DRI of pregnancy"},
    {"lactating", "", "with --sex female and --age: the DRI of lactation"},
    {"height", "CM", "height in cm: with --weight, --activity, --sex and --age"},
    {"weight", "KG", "weight in kg: with --height"},
    {"activity", "LEVEL", "inactive, low, active or very: with --height"},
    {"old-daily-values", "", "the label's Daily Values before 2016 instead of today's"},
    {"client", "NAME", "the name the report is for, instead of the user number"},
    {"sources", "NUTRIENT", "the foods that gave the most of each nutrient, or all of one", true},
    suite::kUserOption,
};

namespace {

constexpr char kProgram[] = "dietreport";

// A decimal figure: digits with at most one point, at most 6 characters.
bool IsFigure(const std::string& text, double* figure) {
  if (text.empty() || text.size() > 6 || text == ".") return false;
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  *figure = std::stod(text);
  return true;
}

bool IsWholeYears(const std::string& text, int* years) {
  const std::optional<int> value = rt::DigitsValue(text, 3);
  if (!value) return false;
  *years = *value;
  return *years >= kMinAge && *years <= kMaxAge;
}

std::string HostPathOf(const std::string& root, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : root + "/" + name;
}

// Refuses (status 2) a page file that is a file the report read (`read`,
// host paths) or lies in one of the suite's data folders, by identity, so
// that no second path (a link, a bind mount, an absolute path) leads
// there; a file that does not exist yet counts by its folder. The page is
// then written over no file of the suite.
void RefuseFileOfTheSuite(rt::FileSystem& fs, const std::string& root, const std::string& name,
                          const std::set<std::string>& read) {
  const std::string path = HostPathOf(root, name);
  rt::Identities ids(fs);
  const auto refuse = [&](const std::string& why) {
    throw rt::Failure("cannot write", rt::EscapeControls(name), why, 2);
  };
  if (rt::FileId page; ids.Of(path, &page)) {
    for (const std::string& file : read) {
      if (rt::FileId id; ids.Of(file, &id) && id == page) {
        refuse("it is " + DosFormOf(root, file) + ", a file the report reads");
      }
    }
  }
  const std::vector<rt::FileId> chain = ids.ChainOf(path);
  for (const std::string_view folder :
       {suite::kDataDirectory, suite::kFoodDatabase, suite::kSettingsFolder}) {
    std::string found;
    bool is_directory = false;
    rt::FileId id;
    if (rt::FindDosName(fs, root, folder, &found, &is_directory) && is_directory &&
        ids.Of(root + "/" + found, &id) && std::find(chain.begin(), chain.end(), id) != chain.end()) {
      refuse("it lies in " + found + ", a folder of the suite's data");
    }
  }
}

// Writes `data` to the file `name` (relative to `root` unless absolute),
// replacing it; fails naming the file and the cause.
void WriteReportFile(rt::FileSystem& fs, const std::string& root, const std::string& name,
                     const std::string& data) {
  const std::string path = HostPathOf(root, name);
  // Written whole beside it under a name of its own (never over a file
  // that is there) and renamed into its place, so that a failed or
  // interrupted write leaves the file as it was and no other file is
  // touched.
  rt::TemporaryFile part;
  int error = part.Create(fs, path);
  if (error == 0) error = part.Write(data);
  if (error == 0) error = part.Rename();
  if (error != 0) {
    (void)part.Discard();
    throw rt::Failure("cannot write", rt::EscapeControls(name), rt::CauseOf(error), 1);
  }
}

}  // namespace

namespace {

// What the options given so far have set that a later one is checked
// against.
struct Seen {
  bool format = false;
  std::optional<Sex> sex;
  std::optional<int> age;
  bool pregnant = false, lactating = false;
  std::optional<double> height, weight;
  std::optional<Activity> activity;
};

// Takes one option into *options; what is wrong with its value, or "".
std::string Take(const rt::GivenOption& given, Options* options, Seen* seen) {
  const std::string value = rt::EscapeControls(given.value);
  if (given.name == "csv" || given.name == "json" || given.name == "html") {
    const Format format = given.name == "csv"    ? Format::kCsv
                          : given.name == "json" ? Format::kJson
                                                 : Format::kHtml;
    if (seen->format && options->format != format) {
      return "--csv, --json and --html cannot be used together";
    }
    seen->format = true;
    options->format = format;
    // "-" is standard output, as a file given as "-" is standard input.
    if (format == Format::kHtml) options->html_file = given.value == "-" ? "" : given.value;
  } else if (given.name == "pregnant") {
    seen->pregnant = true;
  } else if (given.name == "lactating") {
    seen->lactating = true;
  } else if (given.name == "height" || given.name == "weight" || given.name == "activity") {
    double figure = 0;
    Activity activity = Activity::kInactive;
    const std::string wrong = BodyRefusal(given.name, given.value, &figure, &activity);
    if (!wrong.empty()) return wrong;
    if (given.name == "height") seen->height = figure;
    if (given.name == "weight") seen->weight = figure;
    if (given.name == "activity") seen->activity = activity;
  } else if (given.name == "old-daily-values") {
    options->old_daily_values = true;
  } else if (given.name == "client") {
    for (char c : given.value) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        return "invalid client name '" + value + "' (no control characters)";
      }
    }
    options->client = given.value;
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
  // With a life stage the text and the page measure against its reference
  // intakes alone; only CSV and JSON carry the Daily Values beside them, so
  // elsewhere the old set would be asked for and not shown.
  if (seen.sex && options.old_daily_values && options.format != Format::kCsv &&
      options.format != Format::kJson) {
    return rt::Refusal(kProgram,
                       "--old-daily-values with --sex and --age needs --csv or --json: the report "
                       "and the page then show the reference intakes, not the Daily Values");
  }
  const bool any_body = seen.height || seen.weight || seen.activity;
  if (any_body && !(seen.height && seen.weight && seen.activity)) {
    return rt::Refusal(kProgram, "--height, --weight and --activity go together: the energy equations take all three");
  }
  if (any_body && !seen.sex) {
    return rt::Refusal(kProgram, "--height, --weight and --activity need --sex and --age: the energy equations are by sex and age");
  }
  if (any_body) options.body = Body{*seen.height, *seen.weight, *seen.activity};
  if (seen.pregnant && seen.lactating) return rt::Refusal(kProgram, "--pregnant and --lactating cannot be used together");
  if (seen.pregnant || seen.lactating) {
    const std::string option = seen.pregnant ? "--pregnant" : "--lactating";
    if (!seen.sex) return rt::Refusal(kProgram, option + " needs --sex female and --age");
    if (*seen.sex != Sex::kFemale) return rt::Refusal(kProgram, option + " needs --sex female");
    if (*seen.age < kMinMotherAge || *seen.age > kMaxMotherAge) {
      return rt::Refusal(kProgram, option + " needs an --age from 14 to 50: the groups the reference intakes set");
    }
    options.life_stage->condition = seen.pregnant ? Condition::kPregnant : Condition::kLactating;
  }
  return options;
}

std::string BodyRefusal(std::string_view option, const std::string& value, double* figure,
                        Activity* activity) {
  const std::string shown = rt::EscapeControls(value);
  if (option == "activity") {
    static constexpr std::pair<std::string_view, Activity> kLevels[] = {
        {"inactive", Activity::kInactive}, {"low", Activity::kLow},
        {"active", Activity::kActive},     {"very", Activity::kVery}};
    for (const auto& [name, level] : kLevels) {
      if (value == name) {
        *activity = level;
        return {};
      }
    }
    return "invalid activity '" + shown + "' (inactive, low, active or very)";
  }
  const bool height = option == "height";
  const double low = height ? kMinHeightCm : kMinWeightKg;
  const double high = height ? kMaxHeightCm : kMaxWeightKg;
  if (!IsFigure(value, figure) || *figure < low || *figure > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%s from %g to %g", height ? "cm" : "kg", low, high);
    return std::string("invalid ") + (height ? "height" : "weight") + " '" + shown + "' (" + range +
           ")";
  }
  return {};
}

rt::BatchResult ShowReport(const Options& options, rt::FileSystem& disk, const std::string& root,
                           const std::function<void()>& on_wait) {
  // Every file read is noted, so that the page is written over none of them.
  ReadsNoted fs(disk);
  suite::RequireSuite(fs, root, {.data_directory = true, .user_number_file = options.user.empty()});
  std::string user = options.user;
  if (user.empty()) {
    rt::Files files(fs, root);
    user = suite::UserOfRun(files, {});
  }
  const ResultSet results = ReadResultFiles(fs, root, user, on_wait);
  Profile profile;
  profile.life_stage = options.life_stage;
  profile.body = options.body;
  profile.edition = options.old_daily_values ? DvEdition::k1995 : DvEdition::k2016;
  profile.client = options.client;
  Report report = BuildReport(results, profile);
  report.analysed = AnalysisDate(fs, root, results);
  if (results.day_count >= 1) {
    // Every form tells fibre and a record newer than the results, so the
    // record is walked for each; only --sources fails on a record that
    // cannot be walked, the others say so.
    try {
      AddWalk(report, ReadFoodSources(fs, root, results));
    } catch (const rt::Failure& failure) {
      if (options.sources) throw;
      report.walk_failure = failure.what();
    }
  }
  if (options.sources) {
    report.sources_asked = report.sources.has_value();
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
    case Format::kHtml:
      outcome.out = HtmlReport(report);
      if (!options.html_file.empty()) {
        RefuseFileOfTheSuite(disk, root, options.html_file, fs.read);
        WriteReportFile(disk, root, options.html_file, outcome.out);
        outcome.out.clear();
      }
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
