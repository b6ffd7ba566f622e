#pragma once
// The report's numbers for spreadsheets and scripts, without bars.
//
// CSV (RFC 4180: CRLF line ends, fields quoted where they hold a comma, a
// quote or a line end): a header row, then one row per nutrient in list
// order with the columns of the text report's table: code, name, unit (of
// every amount in the row: the records' own, grams of magnesium and
// milligrams of alcohol), daily average, daily value, daily value kind
// ("goal" or "limit"), percent of daily value, lowest and highest day total,
// the reference intake's kind, amount and percent and the upper level's
// kind, amount and percent (empty without a life-stage group, or where
// there is none), then the day totals of days 1 to n and the six meal
// averages. JSON: one object with all of it, the meals' shares of the food
// energy and the food energy by source.
// Amounts of the result files are the shortest text that reads back as the
// stored single-precision value; reference amounts the shortest text of
// the table's figure; what the report works out (percentages, kcal) is
// rounded to one decimal, the meal shares so that they add up to 100.

#include <string>

#include "dietreport/report.h"

namespace dietreport {

std::string CsvReport(const Report& report);
std::string JsonReport(const Report& report);

}  // namespace dietreport
