#pragma once
// DIETREPORT: the diet analysis's result files as a person reads them.
//
// It reads the user number (tempstor\ssn, or --user) and the four result
// files (as one set, under the analysis's lock), and writes one report to
// standard output: text, CSV or JSON. It writes no file of the suite. The
// whole output is built in memory first, so a failure leaves standard
// output empty.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dietreport/energy_needs.h"
#include "dietreport/reference_intakes.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/batch.h"
#include "runtime/program/command_line.h"

namespace dietreport {

enum class Format { kText, kCsv, kJson, kHtml };

struct Options {
  Format format = Format::kText;
  bool ascii = false;
  bool meals = false, days = false;     // the tables of all nutrients by meal, by day
  std::string user;                     // empty: the number in tempstor\ssn
  std::optional<LifeStage> life_stage;  // --sex and --age, given together (--pregnant, --lactating)
  std::optional<Body> body;             // --height, --weight and --activity, given together
  bool old_daily_values = false;        // --old-daily-values: the label's set before 2016
  std::string client;                   // --client NAME, for the page
  std::string html_file;                // --html FILE; empty (no FILE, or "-"): standard output
  std::optional<int> sources;           // --sources: -1 all nutrients, or one NutrientCode
};

// The usage that --help shows above the list of options, and the options.
extern const char kUsage[];
extern const rt::OptionSpec kOptions[17];

// The command line as every program of the suite reads it (command_line.h):
// --help and --version answer (status 0), a refusal is one line and "Try
// 'dietreport --help'" on err (status 2). Then the options' own checks, in
// the order given: a user number of other than 1 to 9 digits or of value 0,
// --csv with --json, a sex other than female or male and an age other than
// whole years from 1 to 130, a height, weight or activity the report does
// not take (BodyRefusal), a --client name with control characters and a
// --sources nutrient that is no code or name of the report are refused the
// same way, and then --sex without --age or --age without --sex, a part of
// --height, --weight and --activity without the others or without --sex
// and --age, --old-daily-values with --sex and --age in the text or the
// page (which then show no Daily Value), --pregnant with --lactating, and
// either for a male or outside 14 to 50 years. Otherwise the options to
// run with.
rt::Parsed<Options> ParseOptions(const std::vector<std::string>& args);

// What is wrong with the value of --height (cm), --weight (kg) or
// --activity, or "" when the report takes it: a decimal figure within
// kMinHeightCm to kMaxHeightCm or kMinWeightKg to kMaxWeightKg; inactive,
// low, active or very.
std::string BodyRefusal(std::string_view option, const std::string& value, double* figure,
                        Activity* activity);

// The report in the directory `root`: status 0 and the report on out. A
// file missing, unreadable or not of one analysis, or an impossible user
// number in tempstor\ssn (suite::UserOfRun), ends it with a Failure; so
// does (status 2, before anything is written) an --html FILE that is a file
// the report read or lies in one of the suite's data folders, by identity.
// `on_wait` is called when the analysis holds the results' lock for more
// than a moment.
rt::BatchResult ShowReport(const Options& options, rt::FileSystem& fs, const std::string& root,
                           const std::function<void()>& on_wait);

// The whole run as the frame runs it (rt::RunBatchBody), for the tests:
// the command line's answer, or the report, or one line on err naming the
// DOS path and what is wrong, with status 1 (a file missing, unreadable or
// not of one analysis) or 2 (an impossible user number).
rt::BatchResult RunDietReport(const std::vector<std::string>& args, rt::FileSystem& fs,
                              const std::string& root,
                              const std::function<void()>& on_wait = nullptr);

}  // namespace dietreport
