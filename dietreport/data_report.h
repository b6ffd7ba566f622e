#pragma once
// The report's numbers for spreadsheets and scripts, without bars.
//
// CSV (RFC 4180: CRLF line ends, fields quoted where they hold a comma, a
// quote or a line end): a header row, then one row per nutrient in list
// order: code, name, unit, daily average, percent of the Daily Value (empty
// where there is none), the day totals of days 1 to n, and the six meal
// averages. JSON: one object with the same data and the meals' energy shares.
// Amounts are the shortest text that reads back as the stored
// single-precision value; percentages are rounded to one decimal.

#include <string>

#include "dietreport/report.h"

namespace dietreport {

std::string CsvReport(const Report& report);
std::string JsonReport(const Report& report);

}  // namespace dietreport
