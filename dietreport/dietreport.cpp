#include "dietreport/dietreport.h"

#include "dietreport/data_report.h"
#include "dietreport/report.h"
#include "dietreport/result_set.h"
#include "dietreport/text_report.h"
#include "dietscan/user_number.h"
#include "runtime/failure.h"
#include "runtime/files.h"

#ifndef ZELMORA_VERSION
#define ZELMORA_VERSION "unknown"
#endif

namespace dietreport {

const char kUsage[] =
    "Usage: dietreport [--csv | --json] [--ascii] [--user NUMBER]\n"
    "\n"
    "Shows the diet analysis of the suite's current user (the number in\n"
    "tempstor\\ssn) from its result files MORVADEX\\<stem>H, L, M and N: each\n"
    "nutrient's daily average by name and unit, its percentage of the US Daily\n"
    "Value for adults with a bar, its lowest and highest day total, each meal's\n"
    "share of the food energy and the day totals. Run it in the suite's\n"
    "directory; it never writes a file.\n"
    "\n"
    "Options:\n"
    "  --csv            one row per nutrient, comma-separated (RFC 4180)\n"
    "  --json           the same data as one JSON object\n"
    "  --ascii          draw the bars with '#' instead of block characters\n"
    "  --user NUMBER    the files of this user number instead of tempstor\\ssn\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 done; 1 a file missing or not in the result files' layout\n"
    "(reported on standard error); 2 a wrong command line.\n";

namespace {

constexpr char kProgram[] = "dietreport";

Outcome Refused(const std::string& what) {
  return {2, "",
          std::string(kProgram) + ": " + what + "\nTry '" + kProgram +
              " --help' for more information.\n"};
}

// A typed user number names files, so only digits are taken: 1 to 9 of them
// with a value of at least 1, as the number file holds them.
bool IsUserNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return dietscan::IsPossibleUserNumber(text);
}

}  // namespace

Outcome ParseOptions(const std::vector<std::string>& args, Options* options) {
  bool format_given = false;
  const auto set_format = [&](Format format) {
    if (format_given && options->format != format) return false;
    format_given = true;
    options->format = format;
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") return {0, kUsage, ""};
    if (arg == "--version") return {0, std::string(kProgram) + " " + ZELMORA_VERSION + "\n", ""};
    if (arg == "--csv" || arg == "--json") {
      if (!set_format(arg == "--csv" ? Format::kCsv : Format::kJson)) {
        return Refused("--csv and --json cannot be used together");
      }
    } else if (arg == "--ascii") {
      options->ascii = true;
    } else if (arg == "--user" || arg.rfind("--user=", 0) == 0) {
      std::string value;
      if (arg == "--user") {
        if (i + 1 >= args.size()) return Refused("option '--user' requires a user number");
        value = args[++i];
      } else {
        value = arg.substr(7);
      }
      if (!IsUserNumber(value)) {
        return Refused("invalid user number '" + value + "' (1 to 9 digits, from 1 to 999999999)");
      }
      options->user = value;
    } else {
      return Refused("unknown argument '" + arg + "'");
    }
  }
  return {-1, "", ""};
}

Outcome RunDietReport(const std::vector<std::string>& args, rt::FileSystem& fs,
                      const std::string& root) {
  Options options;
  Outcome outcome = ParseOptions(args, &options);
  if (outcome.status >= 0) return outcome;
  try {
    std::string user = options.user;
    if (user.empty()) {
      rt::Files files(fs, root);
      user = dietscan::ReadUserSsn(files);
      if (!dietscan::IsPossibleUserNumber(user)) {
        rt::Fail("cannot use", std::string(dietscan::kUserNumberFile),
                 "the user number is not from 1 to 999999999");
      }
    }
    const Report report = BuildReport(ReadResultFiles(fs, root, user));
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
    return {1, "", std::string(kProgram) + ": " + failure.what() + "\n"};
  } catch (const std::bad_alloc&) {
    return {1, "", std::string(kProgram) + ": out of memory\n"};
  }
  return outcome;
}

}  // namespace dietreport
