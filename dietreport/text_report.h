#pragma once
// The report as a person reads it: UTF-8 text of at most 79 columns, bars
// drawn with block characters (or "#" and "=" for terminals without them),
// every amount in the unit people read it in (magnesium in milligrams,
// alcohol in grams) with that nutrient's decimals in every column and
// table.

#include <string>

#include "dietreport/report.h"

namespace dietreport {

enum class Bars { kBlocks, kAscii };

struct TextOptions {
  Bars bars = Bars::kBlocks;
  bool meals = false;  // all 26 nutrients by meal
  bool days = false;   // all 26 nutrients by day
};

std::string TextReport(const Report& report, const TextOptions& options);

// An amount of a nutrient in the stored unit, as the text report shows it:
// in its shown unit with its decimals ("379.9" mg of magnesium for 0.3799
// g is "380"); the exponent form when that does not fit in `width`.
std::string ShownAmount(double stored, int nutrient, int width = 8);

// A bar of `cells` cells for `percent` of `full` percent: whole cells and an
// eighth-block for the rest, or "#" per nearest whole cell. Nothing for 0 or
// less; at most `cells` cells.
std::string Bar(double percent, double full, int cells, Bars bars);

// The bar of an upper limit: whole cells of a shade ("=" in ASCII), so that
// it never looks like a goal's bar.
std::string LimitBar(double percent, double full, int cells, Bars bars);

}  // namespace dietreport
