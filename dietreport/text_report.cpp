#include "dietreport/text_report.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "dietreport/report_nutrients.h"
#include "runtime/text/cp437.h"

namespace dietreport {

namespace {

using suite::CALO;

// Columns of the Daily Value table: 19 + 1 + 8 + 1 + 4 + 1 + 7 + 1 + 6 + 1
// + 11 + 1 + 8 + 1 + 8 = 78.
constexpr int kNameWidth = 19, kAmountWidth = 8, kUnitWidth = 4, kDvWidth = 7,
              kPercentWidth = 6, kBarCells = 10, kDayWidth = 8;
// The meal chart: 40 cells stand for 100 percent.
constexpr int kMealBarCells = 40;
// The tables of all nutrients by day: at most 6 days a block.
constexpr size_t kDaysABlock = 6;

// Eighths of a cell, U+258F (one eighth) to U+2588 (full block).
constexpr std::string_view kEighths[9] = {"",       "\u258f", "\u258e", "\u258d", "\u258c",
                                          "\u258b", "\u258a", "\u2589", "\u2588"};
constexpr std::string_view kShade = "\u2592";  // medium shade

int Columns(std::string_view utf8) {
  int columns = 0;
  for (char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// Pads `text` on the right (left-aligned) or on the left (right-aligned) to
// `width` screen columns.
std::string Left(std::string_view text, int width) {
  std::string out(text);
  const int columns = Columns(text);
  if (columns < width) out.append(static_cast<size_t>(width - columns), ' ');
  return out;
}
std::string Right(std::string_view text, int width) {
  const int columns = Columns(text);
  std::string out;
  if (columns < width) out.assign(static_cast<size_t>(width - columns), ' ');
  return out.append(text);
}

std::string Percent(double percent) {
  const double whole = std::round(percent);
  if (whole > 9999) return ">9999%";
  return std::to_string(static_cast<long>(whole)) + "%";
}

// Halves rounded away from zero, as people round: 2312.5 kcal is 2313.
std::string Fixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  if (std::isfinite(scaled)) value = std::round(scaled) / scale;
  char buffer[400];
  // Adding 0 turns a negative zero into 0.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// `value` with `decimals`, or in the exponent form when that does not fit
// in `width`.
std::string Fitted(double value, int decimals, int width) {
  std::string text = Fixed(value, decimals);
  if (static_cast<int>(text.size()) <= width) return text;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 2);
  return std::string(buffer, result.ptr);
}

// A reference amount (a Daily Value, a DRI) in the nutrient's shown unit as
// the tables state it: "50", "1.5", "400" (mg of magnesium).
std::string Published(double stored, int nutrient) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                    stored * ReportNutrientOf(nutrient).scale,
                                    std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

// Joins the lines, each without trailing blanks, ending in LF.
void Add(std::string& out, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += '\n';
}

// A paragraph of notes, its words filled into lines of at most 78 columns.
void AddParagraph(std::string& out, std::string_view text) {
  constexpr int kColumns = 78;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && Columns(line) + 1 + Columns(word) > kColumns) {
      Add(out, line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  if (!line.empty()) Add(out, line);
}

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += rt::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

std::string UnitOf(int nutrient, Bars bars) {
  const std::string_view unit = ReportNutrientOf(nutrient).shown_unit;
  if (bars == Bars::kAscii && unit == "\u00b5g") return "mcg";
  return std::string(unit);
}

// "Protein g", "Food energy kcal": a column's title.
std::string Titled(int nutrient, Bars bars) {
  return std::string(ReportNutrientOf(nutrient).name) + " " + UnitOf(nutrient, bars);
}

std::string DayCountText(const Report& report) {
  const std::string days = CountText(report.day_count);
  const std::string covered = report.whole_days == 1
                                  ? "day 1"
                                  : "days 1 to " + std::to_string(report.whole_days);
  return days + (report.day_count == 1 ? " day" : " days") + " analysed (" + covered + ")";
}

// The heading; false when no day was recorded and nothing else follows.
bool AddHeading(std::string& out, const Report& report) {
  const std::string user = "Diet report for user " + Utf8Of(report.user) + ": ";
  const std::string days = CountText(report.day_count);
  if (report.whole_days == 0) {
    Add(out, user + "no day recorded");
    Add(out, "");
    Add(out, "The diet analysis found no recorded day (its day count is " + days + "), so");
    Add(out, "there is nothing to report.");
    return false;
  }
  Add(out, user + DayCountText(report));
  if (report.day_count != static_cast<float>(report.whole_days)) {
    const size_t whole = report.whole_days;
    Add(out, "The day count " + days + " is not a whole number: the analysis added up day" +
                 (whole == 1 ? " 1" : "s 1 to " + std::to_string(whole)));
    Add(out, "and divided by " + days + ", so every average is " +
                 Percent(static_cast<double>(whole) / report.day_count * 100.0) +
                 " of the average of " + (whole == 1 ? "that day." : "those days."));
  }
  return true;
}

std::string DailyValueBar(const NutrientRow& row, Bars bars) {
  if (!row.percent) return {};
  const bool over = std::round(*row.percent) > 100;
  if (row.daily_value->limit) return LimitBar(*row.percent, 100, kBarCells, bars) + (over ? "!" : "");
  return Bar(*row.percent, 100, kBarCells, bars) + (over ? "+" : "");
}

std::string DailyValueRow(const NutrientRow& row, Bars bars) {
  std::string dv, percent;
  if (row.daily_value) {
    dv = (row.daily_value->limit ? "< " : "") + Published(row.daily_value->amount, row.nutrient);
    percent = Percent(*row.percent);
  }
  return Left(row.name, kNameWidth) + " " +
         Right(ShownAmount(row.average, row.nutrient, kAmountWidth), kAmountWidth) + " " +
         Left(UnitOf(row.nutrient, bars), kUnitWidth) + " " + Right(dv, kDvWidth) + " " +
         Right(percent, kPercentWidth) + " " + Left(DailyValueBar(row, bars), kBarCells + 1) +
         " " + Right(ShownAmount(row.lowest, row.nutrient, kDayWidth), kDayWidth) + " " +
         Right(ShownAmount(row.highest, row.nutrient, kDayWidth), kDayWidth);
}

void AddDailyValueTable(std::string& out, const Report& report, Bars bars) {
  Add(out, "");
  Add(out, "Daily averages and the US Daily Values for adults");
  Add(out, Left("Nutrient", kNameWidth) + " " + Right("Average", kAmountWidth) + " " +
               Left("", kUnitWidth) + " " + Right("DV", kDvWidth) + " " +
               Right("% DV", kPercentWidth) + " " + Left("", kBarCells + 1) + " " +
               Right("Lowest", kDayWidth) + " " + Right("Highest", kDayWidth));
  for (const NutrientRow& row : report.nutrients) Add(out, DailyValueRow(row, bars));
  const std::string shade = bars == Bars::kAscii ? "\"=\"" : std::string(kShade);
  Add(out, "");
  AddParagraph(out,
               "DV: the US Daily Value for adults and children of 4 years or more, in the "
               "unit of the row (21 CFR 101.9(c)(8)(iv) and (c)(9), before the 2016 revision); "
               "food energy against the 2,000 kcal reference intake. A bar cell is 10% of the "
               "DV; \"+\" marks more than 100%. \"<\" marks an upper limit, not a goal: its bar "
               "is drawn in " + shade + " and ends in \"!\" above the limit. Lowest and highest: "
               "the smallest and largest day total.");
  Add(out, "These are label reference amounts, not advice for one person.");
}

void AddMealChart(std::string& out, const Report& report, Bars bars) {
  double energy = 0;
  for (const MealShare& meal : report.meals) energy += meal.energy;
  Add(out, "");
  if (!report.meals[0].percent) {
    Add(out, "Food energy by meal: no food energy was recorded.");
    return;
  }
  // The meals' kcal as shown add up to the total shown, as their shares do.
  std::vector<double> kcal;
  for (const MealShare& meal : report.meals) kcal.push_back(meal.energy);
  kcal = RoundedToTotal(kcal, 0);
  Add(out, "Food energy by meal (daily averages, " + ShownAmount(energy, CALO, 12) +
               " kcal in all)");
  for (size_t m = 0; m < report.meals.size(); ++m) {
    const MealShare& meal = report.meals[m];
    const double percent = static_cast<double>(meal.whole_percent);
    Add(out, Left(meal.meal, 6) + " " + Right(Fitted(kcal[m], 0, 6), 6) + " kcal " +
                 Right(Percent(percent), 4) + "  " + Bar(percent, 100, kMealBarCells, bars));
  }
}

std::string RangeText(const std::optional<Range>& range) {
  if (!range) return {};
  if (range->low == 0) return "under " + Fixed(range->high, 0) + "%";
  return Fixed(range->low, 0) + "-" + Fixed(range->high, 0) + "%";
}

std::string Verdict(const EnergySource& source) {
  if (!source.range || !source.percent) return {};
  if (*source.percent < source.range->low) return "below";
  if (*source.percent > source.range->high) return "above";
  return {};
}

// The energy table's figures as shown: the four main sources' kcal and
// shares rounded so that they add up to the sum shown.
struct ShownEnergy {
  std::vector<double> kcal, percent;
};

ShownEnergy ShownEnergyOf(const EnergyBySource& energy) {
  std::vector<double> kcal, percent;
  for (const EnergySource& source : energy.sources) {
    if (source.nutrient == suite::SATF) continue;
    kcal.push_back(source.kcal);
    percent.push_back(source.percent.value_or(0));
  }
  ShownEnergy shown{RoundedToTotal(kcal, 0), RoundedToTotal(percent, 0)};
  // Saturated fat, the third source, is rounded on its own.
  const EnergySource& saturated = energy.sources[2];
  shown.kcal.insert(shown.kcal.begin() + 2, std::round(saturated.kcal));
  shown.percent.insert(shown.percent.begin() + 2, std::round(saturated.percent.value_or(0)));
  return shown;
}

std::string EnergyRow(const EnergySource& source, double kcal, double percent) {
  const std::string name(source.nutrient == suite::SATF ? "  of it saturated" : source.name);
  const int decimals = ReportNutrientOf(source.nutrient).decimals;
  return Left(name, kNameWidth) + " " + Right(Fitted(source.grams, decimals, 7) + " g", 9) + " " +
         Right(Fixed(source.kcal_per_gram, 0), 6) + " " + Right(Fitted(kcal, 0, 7), 7) + " " +
         Right(source.percent ? Percent(percent) : "", 6) + "  " +
         Left(RangeText(source.range), 10) + " " + Verdict(source);
}

std::string RangesFor(const Report& report) {
  if (!report.life_stage || report.life_stage->age >= 19) return "adults";
  if (report.life_stage->age <= 3) return "children of 1 to 3 years";
  return "children and teenagers of 4 to 18 years";
}

void AddEnergyTable(std::string& out, const Report& report) {
  const EnergyBySource& energy = report.energy;
  const ShownEnergy shown = ShownEnergyOf(energy);
  Add(out, "");
  Add(out, "Food energy by source (daily averages)");
  Add(out, Left("Source", kNameWidth) + " " + Right("Amount", 9) + " " + Right("kcal/g", 6) +
               " " + Right("kcal", 7) + " " + Right("Share", 6) + "  Acceptable");
  for (size_t i = 0; i < energy.sources.size(); ++i) {
    Add(out, EnergyRow(energy.sources[i], shown.kcal[i], shown.percent[i]));
  }
  double sum_kcal = 0, sum_percent = 0;
  for (size_t i = 0; i < shown.kcal.size(); ++i) {
    if (i == 2) continue;
    sum_kcal += shown.kcal[i];
    sum_percent += shown.percent[i];
  }
  const std::string recorded = ShownAmount(energy.recorded_kcal, CALO, 8);
  Add(out, Left("Sum of the four", kNameWidth) + " " + Right("", 9) + " " + Right("", 6) + " " +
               Right(Fitted(sum_kcal, 0, 7), 7) + " " +
               Right(energy.sum_percent ? Percent(sum_percent) : "", 6) + "  of " + recorded +
               " kcal recorded");
  Add(out, "");
  AddParagraph(out, std::string("kcal/g: 4 for protein and carbohydrate, 9 for fat, 7 for alcohol. "
                                "Share: of the food energy recorded") +
                        (energy.sum_percent ? "." : ", of which there is none.") +
                        " Acceptable: the Acceptable Macronutrient Distribution Ranges of the "
                        "Dietary Reference Intakes (2002/2005) for " + RangesFor(report) +
                        "; saturated fat under 10% (Dietary Guidelines for Americans, "
                        "2020-2025).");
}

std::string IntakeText(std::string_view kind, double amount, int nutrient) {
  return std::string(kind) + " " + Published(amount, nutrient);
}

std::string ReferenceRow(const NutrientRow& row, Bars bars) {
  const ReferenceIntake& intake = *row.intake;
  std::string line = Left(row.name, kNameWidth) + " " +
                     Right(ShownAmount(row.average, row.nutrient), kAmountWidth) + " " +
                     Left(UnitOf(row.nutrient, bars), kUnitWidth) + " " +
                     Right(IntakeText(intake.kind, intake.amount, row.nutrient), 10) + " " +
                     Right(Percent(*row.intake_percent), 7);
  if (row.upper_percent) {
    line += " " + Right(IntakeText(intake.upper_kind, intake.upper, row.nutrient), 10) + " " +
            Right(Percent(*row.upper_percent), 7);
  }
  return line;
}

void AddReferenceTable(std::string& out, const Report& report, Bars bars) {
  Add(out, "");
  Add(out, "Dietary Reference Intakes for " + LifeStageName(*report.life_stage));
  Add(out, Left("Nutrient", kNameWidth) + " " + Right("Average", kAmountWidth) + " " +
               Left("", kUnitWidth) + " " + Right("Intake", 10) + " " + Right("% of it", 7) +
               " " + Right("Upper", 10) + " " + Right("% of it", 7));
  for (const NutrientRow& row : report.nutrients) {
    if (row.intake) Add(out, ReferenceRow(row, bars));
  }
  Add(out, "");
  AddParagraph(out,
               "RDA: Recommended Dietary Allowance; AI: Adequate Intake, where no RDA is set; "
               "UL: Tolerable Upper Intake Level, where one bounds what food gives; CDRR: the "
               "sodium intake above which less lowers the risk of chronic disease. Niacin and "
               "folate are compared as recorded with the DRI's niacin and folate equivalents. "
               "Vitamins A and E are recorded in IU, which convert to the DRI's units "
               "(micrograms RAE, mg alpha-tocopherol) by factors that depend on the form in "
               "each food, so they are not compared here. Amounts: the DRI tables of the "
               "National Academies (Food and Nutrition Board).");
}

void AddDayTotals(std::string& out, const Report& report, Bars bars) {
  // Day totals of energy and the three energy-giving nutrients.
  constexpr int kDayColumns[] = {suite::CALO, suite::PROT, suite::FAT, suite::CARB};
  Add(out, "");
  Add(out, "Day totals");
  std::string header = "Day";
  std::vector<int> widths;
  for (int j : kDayColumns) {
    const std::string title = Titled(j, bars);
    widths.push_back(std::max(Columns(title), 9));
    header += "  " + Right(title, widths.back());
  }
  Add(out, header);
  for (size_t d = 0; d < report.whole_days; ++d) {
    std::string line = Right(std::to_string(d + 1), 3);
    for (size_t c = 0; c < widths.size(); ++c) {
      const NutrientRow& row = report.nutrients[kDayColumns[c]];
      line += "  " + Right(ShownAmount(row.day_total[d], row.nutrient, widths[c]), widths[c]);
    }
    Add(out, line);
  }
}

// A table of all nutrients, a row each, with one column per value that
// `value(row, column)` gives.
template <class Value>
void AddNutrientColumns(std::string& out, const Report& report, Bars bars,
                        const std::vector<std::string>& titles, Value value) {
  std::string header = Left("Nutrient", kNameWidth) + " " + Left("", kUnitWidth);
  for (const std::string& title : titles) header += " " + Right(title, kDayWidth);
  Add(out, header);
  for (const NutrientRow& row : report.nutrients) {
    std::string line = Left(row.name, kNameWidth) + " " + Left(UnitOf(row.nutrient, bars), kUnitWidth);
    for (size_t c = 0; c < titles.size(); ++c) {
      line += " " + Right(ShownAmount(value(row, c), row.nutrient, kDayWidth), kDayWidth);
    }
    Add(out, line);
  }
}

void AddAllByMeal(std::string& out, const Report& report, Bars bars) {
  Add(out, "");
  Add(out, "All nutrients by meal (daily averages)");
  std::vector<std::string> titles;
  for (const MealShare& meal : report.meals) titles.emplace_back(meal.meal);
  AddNutrientColumns(out, report, bars, titles,
                     [](const NutrientRow& row, size_t m) { return row.meal_average[m]; });
}

void AddAllByDay(std::string& out, const Report& report, Bars bars) {
  for (size_t first = 0; first < report.whole_days; first += kDaysABlock) {
    const size_t last = std::min(first + kDaysABlock, report.whole_days);
    Add(out, "");
    Add(out, "All nutrients by day (day totals), " +
                 (last - first == 1 ? "day " + std::to_string(first + 1)
                                    : "days " + std::to_string(first + 1) + " to " +
                                          std::to_string(last)));
    std::vector<std::string> titles;
    for (size_t d = first; d < last; ++d) titles.push_back("Day " + std::to_string(d + 1));
    AddNutrientColumns(out, report, bars, titles, [first](const NutrientRow& row, size_t c) {
      return row.day_total[first + c];
    });
  }
}

// "food energy": the name as a sentence carries it.
std::string InSentence(std::string_view name) {
  std::string text(name);
  text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::string SourceRowText(const SourceRow& row, size_t rank, int nutrient, Bars bars) {
  const std::string name =
      row.food ? Utf8Of(row.food->name) : "Other foods (" + std::to_string(row.others) + ")";
  const std::string number = row.food ? Right(std::to_string(rank), 3) + "." : "    ";
  return "  " + number + " " + Left(name, 35) + " " + Right(ShownAmount(row.amount, nutrient), 8) +
         " " + Left(UnitOf(nutrient, bars), kUnitWidth) + " " + Right(Percent(row.percent), 5);
}

void AddNutrientSources(std::string& out, const Report& report, int nutrient, size_t top,
                        Bars bars) {
  const NutrientRow& row = report.nutrients[nutrient];
  const NutrientSources shown = SourcesOf(*report.sources, nutrient, report.day_count, top, 0);
  Add(out, "");
  const std::string head = std::string(row.name) + ": " + ShownAmount(row.average, nutrient) +
                           " " + UnitOf(nutrient, bars) + " a day";
  if (shown.rows.empty()) {
    Add(out, head + "; no food gave any.");
    return;
  }
  Add(out, head);
  for (size_t i = 0; i < shown.rows.size(); ++i) {
    Add(out, SourceRowText(shown.rows[i], i + 1, nutrient, bars));
  }
}

// Said when the sources are not of the record the results were made from.
void AddSourcesWarning(std::string& out, const Report& report) {
  const FoodSources& sources = *report.sources;
  const std::string again = " Run dietscan to analyse it again.";
  if (!sources.newer.empty()) {
    Add(out, "");
    AddParagraph(out, "The diet record has changed since the analysis: " + sources.newer +
                          " is newer than the results, so these sources are of the record as "
                          "it is now, not of the averages above." + again);
  } else if (sources.disagrees >= 0) {
    const int j = sources.disagrees;
    Add(out, "");
    AddParagraph(out, "The diet record no longer gives the averages of the results (its foods "
                      "give " + ShownAmount(sources.disagreeing_sum, j) + " " +
                          std::string(ReportNutrientOf(j).shown_unit) + " of " +
                          InSentence(ReportNutrientOf(j).name) + " a day, the results " +
                          ShownAmount(report.nutrients[j].average, j) + "), so these sources "
                          "are of the record as it is now." + again);
  }
}

void AddSources(std::string& out, const Report& report, Bars bars) {
  constexpr size_t kTop = 5;
  const bool all = report.sources_of < 0;
  const std::string days = CountText(report.day_count);
  Add(out, "");
  if (all) {
    Add(out, "Food sources (daily averages over " + days + (report.day_count == 1 ? " day" : " days") +
                 "; the " + std::to_string(kTop) + " foods that gave the most)");
    for (int j = 0; j < kNutrientCount; ++j) AddNutrientSources(out, report, j, kTop, bars);
  } else {
    Add(out, "Food sources of " + InSentence(ReportNutrientOf(report.sources_of).name) +
                 " (daily averages over " + days + (report.day_count == 1 ? " day)" : " days)"));
    AddNutrientSources(out, report, report.sources_of, 0, bars);
  }
  Add(out, "");
  AddParagraph(out, "Each food's amount is what its entries gave over the recorded days, "
                    "divided by the day count, with the portions and sums of the analysis; the "
                    "amounts add up to the daily average, the shares to 100%.");
  AddSourcesWarning(out, report);
}

}  // namespace

std::string ShownAmount(double stored, int nutrient, int width) {
  const ReportNutrient& shown = ReportNutrientOf(nutrient);
  return Fitted(stored * shown.scale, shown.decimals, width);
}

std::string Bar(double percent, double full, int cells, Bars bars) {
  if (!(percent > 0)) return {};
  const double filled = std::fmin(percent / full, 1.0) * cells;
  std::string bar;
  if (bars == Bars::kAscii) {
    bar.assign(static_cast<size_t>(std::lround(filled)), '#');
    return bar;
  }
  const long eighths = std::lround(filled * 8);
  for (long i = 0; i < eighths / 8; ++i) bar += kEighths[8];
  bar += kEighths[eighths % 8];
  return bar;
}

std::string LimitBar(double percent, double full, int cells, Bars bars) {
  if (!(percent > 0)) return {};
  const long filled = std::lround(std::fmin(percent / full, 1.0) * cells);
  std::string bar;
  for (long i = 0; i < filled; ++i) bar += bars == Bars::kAscii ? "=" : kShade;
  return bar;
}

std::string TextReport(const Report& report, const TextOptions& options) {
  std::string out;
  if (!AddHeading(out, report)) return out;
  AddDailyValueTable(out, report, options.bars);
  AddMealChart(out, report, options.bars);
  AddEnergyTable(out, report);
  if (report.life_stage) AddReferenceTable(out, report, options.bars);
  AddDayTotals(out, report, options.bars);
  if (options.meals) AddAllByMeal(out, report, options.bars);
  if (options.days) AddAllByDay(out, report, options.bars);
  if (report.sources) AddSources(out, report, options.bars);
  return out;
}

}  // namespace dietreport
