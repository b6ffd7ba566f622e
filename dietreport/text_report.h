#pragma once
// The report as a person reads it: UTF-8 text of at most 79 columns, bars
// drawn with block characters (or "#" and "=" for terminals without them),
// every amount in the unit people read it in (magnesium in milligrams,
// alcohol in grams) with that nutrient's decimals in every column and
// table.

#include <optional>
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

// `value` (a percentage or a ratio) rounded to `decimals`, or to as many
// more (up to 3) as it takes for the rounded figure to fall on the same side
// of `low` and `high` as the value itself, so that a verdict beside it
// agrees with it: 10.15% of an "under 10%" shows as "10.2". A value at
// `high` or above counts as above when `high_strict` ("under 10%").
std::string VerdictFigure(double value, int decimals, std::optional<double> low,
                          std::optional<double> high, bool high_strict = false);

// Halves rounded away from zero, as people round: 2312.5 kcal is 2313.
std::string Fixed(double value, int decimals);

// A reference amount in the nutrient's shown unit as the tables state it.
std::string Published(double stored, int nutrient);

// The texts a person reads about the record beside the tables, in the
// report's words: the newer file, fibre, alcohol, water, energy needs. Each
// is empty where it does not apply.
struct Sentences {
  std::string newer, fibre, alcohol, water, energy, protein, reporting;
};
Sentences SentencesOf(const Report& report);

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
