#include "dietreport/dietreport.h"

#include <optional>
#include <sstream>
#include <string_view>

#include "dietreport/data_report.h"
#include "dietreport/report.h"
#include "dietreport/result_set.h"
#include "dietreport/text_report.h"
#include "suite/user_number.h"
#include "runtime/program/command_line.h"
#include "runtime/program/failure.h"
#include "runtime/files/files.h"

namespace dietreport {

const char kUsage[] =
    "Usage: dietreport [--csv | --json] [--ascii] [--user NUMBER]\n"
    "\n"
    "Shows the diet analysis of the suite's current user (the number in\n"
    "tempstor\\ssn) from its result files MORVADEX\\<stem>H, L, M and N: each\n"
    "nutrient's daily average by name and unit, its percentage of the US Daily\n"
    "Value for adults with a bar, its lowest and highest day total, each meal's\n"
    "share of the food energy and the day totals. Run it in the suite's\n"
    "directory; it writes no file of the suite.\n"
    "\n"
    "Exit status: 0 done; 1 no results, a file missing, unreadable or not of one\n"
    "analysis (reported on standard error); 2 a wrong command line or an\n"
    "impossible user number.\n";

const rt::OptionSpec kOptions[4] = {
    {"csv", "", "one row per nutrient, comma-separated (RFC 4180)"},
    {"json", "", "the same data as one JSON object"},
    {"ascii", "", "draw the bars with '#' instead of block characters"},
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

}  // namespace

Outcome ParseOptions(const std::vector<std::string>& args, Options* options) {
  const rt::CommandLine line =
      rt::ParseCommandLine(std::vector<std::string_view>(args.begin(), args.end()), kOptions);
  std::ostringstream out, err;
  if (const std::optional<int> status =
          rt::AnswerCommandLine(line, kProgram, kUsage, kOptions, out, err)) {
    return {*status, out.str(), err.str()};
  }
  bool format_given = false;
  for (const rt::GivenOption& given : line.options) {
    if (given.name == "csv" || given.name == "json") {
      const Format format = given.name == "csv" ? Format::kCsv : Format::kJson;
      if (format_given && options->format != format) {
        return Refused("--csv and --json cannot be used together");
      }
      format_given = true;
      options->format = format;
    } else if (given.name == "ascii") {
      options->ascii = true;
    } else if (given.name == "user") {
      if (!IsUserNumber(given.value)) {
        return Refused("invalid user number '" + rt::EscapeControls(given.value) +
                       "' (1 to 9 digits, from 1 to 999999999)");
      }
      options->user = given.value;
    }
  }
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
      // Refused as the analysis refuses it: input, not a failing operation.
      if (!suite::IsPossibleUserNumber(user)) {
        throw rt::Failure("cannot use", std::string(suite::kUserNumberFile),
                          "the user number is not from 1 to 999999999", 2);
      }
    }
    const Report report = BuildReport(ReadResultFiles(fs, root, user, on_wait));
    switch (options.format) {
      case Format::kText:
        outcome.out = TextReport(report, options.ascii ? Bars::kAscii : Bars::kBlocks);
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
