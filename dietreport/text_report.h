#pragma once
// The report as a person reads it: UTF-8 text of at most 79 columns, bars
// drawn with block characters (or "#" for terminals without them).

#include <string>

#include "dietreport/report.h"

namespace dietreport {

enum class Bars { kBlocks, kAscii };

std::string TextReport(const Report& report, Bars bars);

// A number in at most `width` columns: fixed with 1 decimal from 10 up, 2
// from 1 up, 3 below ("1834.2", "1.25", "0.312", "0"); exponent form when
// the fixed form does not fit.
std::string Amount(double value, int width);

// A bar of `cells` cells for `percent` of `full` percent: whole cells and an
// eighth-block for the rest, or "#" per nearest whole cell. Nothing for 0 or
// less; at most `cells` cells.
std::string Bar(double percent, double full, int cells, Bars bars);

}  // namespace dietreport
