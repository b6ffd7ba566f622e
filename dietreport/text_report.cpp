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

}  // namespace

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

namespace {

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

}  // namespace

// "50", "1.5", "400" (mg of magnesium).
std::string Published(double stored, int nutrient) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                    stored * ReportNutrientOf(nutrient).scale,
                                    std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string VerdictFigure(double value, int decimals, std::optional<double> low,
                          std::optional<double> high, bool high_strict) {
  const auto side = [&](double v) {
    if (low && v < *low) return -1;
    if (high && (high_strict ? v >= *high : v > *high)) return 1;
    return 0;
  };
  // A rounded figure on a bound reads as the bound itself: it takes more
  // digits too, unless the value is the bound.
  const auto on_bound = [&](double v) { return (low && v == *low) || (high && v == *high); };
  std::string text;
  for (int d = decimals; d <= decimals + 3; ++d) {
    text = Fixed(value, d);
    const double shown = std::stod(text);
    if (side(shown) == side(value) && (!on_bound(shown) || shown == value)) break;
  }
  return text;
}

namespace {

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
  switch (row.daily_value->kind) {
    case DvKind::kLimit: return LimitBar(*row.percent, 100, kBarCells, bars) + (over ? "!" : "");
    case DvKind::kReference: return Bar(*row.percent, 100, kBarCells, bars);
    case DvKind::kGoal: break;
  }
  return Bar(*row.percent, 100, kBarCells, bars) + (over ? "+" : "");
}

std::string DailyValueRow(const NutrientRow& row, Bars bars) {
  std::string dv, percent;
  if (row.daily_value) {
    dv = (row.daily_value->limit() ? "< " : "") + Published(row.daily_value->amount, row.nutrient);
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
  const bool today = report.profile.edition == DvEdition::k2016;
  Add(out, "");
  Add(out, std::string("Daily averages and the % Daily Value of US food labels") +
               (today ? "" : " before 2016"));
  Add(out, Left("Nutrient", kNameWidth) + " " + Right("Average", kAmountWidth) + " " +
               Left("", kUnitWidth) + " " + Right("DV", kDvWidth) + " " +
               Right("% DV", kPercentWidth) + " " + Left("", kBarCells + 1) + " " +
               Right("Lowest", kDayWidth) + " " + Right("Highest", kDayWidth));
  for (const NutrientRow& row : report.nutrients) Add(out, DailyValueRow(row, bars));
  const std::string shade = bars == Bars::kAscii ? "\"=\"" : std::string(kShade);
  Add(out, "");
  AddParagraph(out,
               "DV: the Daily Value for adults and children of 4 years or more of " +
                   std::string(DvEditionName(report.profile.edition)) +
                   ", in the unit of the row. A bar cell is 10% of the DV; \"+\" marks more "
                   "than 100%. \"<\" marks an upper limit, not a goal: its bar is drawn in " +
                   shade + " and ends in \"!\" above the limit. Total fat and carbohydrate are "
                   "shares of a 2,000 kcal diet, judged by their share of food energy below, as "
                   "saturated fat is. Food energy has no Daily Value." +
                   (today ? " Vitamins A and E are recorded in IU, which today's label does not "
                            "use, so they have none here."
                          : "") +
                   " Lowest and highest: the smallest and largest day total.");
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
  const std::string total = ShownAmount(energy, CALO, 12);
  Add(out, "Food energy by meal (daily averages, " + total + " kcal in all)");
  long kcal_sum = 0, percent_sum = 0;
  for (const MealShare& meal : report.meals) {
    const double percent = *meal.percent;
    kcal_sum += std::lround(std::round(meal.energy));
    percent_sum += std::lround(std::round(percent));
    Add(out, Left(meal.meal, 6) + " " + Right(ShownAmount(meal.energy, CALO, 6), 6) + " kcal " +
                 Right(Percent(percent), 4) + "  " + Bar(percent, 100, kMealBarCells, bars));
  }
  if (std::to_string(kcal_sum) != total || percent_sum != 100) {
    AddParagraph(out, "Each figure is rounded as it is: the meals' kcal shown add up to " +
                          std::to_string(kcal_sum) + " and their shares to " +
                          std::to_string(percent_sum) + "%.");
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
  if (source.range->low == 0 ? *source.percent >= source.range->high
                             : *source.percent > source.range->high) {
    return "above";
  }
  return {};
}

// A share beside its range, with the digits its verdict needs.
std::string ShareText(const EnergySource& source) {
  if (!source.percent) return {};
  if (!source.range) return Percent(*source.percent);
  const Range& range = *source.range;
  const std::string figure =
      VerdictFigure(*source.percent, 0, range.low == 0 ? std::nullopt : std::optional(range.low),
                    range.high, range.low == 0);
  return figure + "%";
}

std::string EnergyRow(const EnergySource& source) {
  const std::string name(source.nutrient == suite::SATF ? "  of it saturated" : source.name);
  const int decimals = ReportNutrientOf(source.nutrient).decimals;
  return Left(name, kNameWidth) + " " + Right(Fitted(source.grams, decimals, 7) + " g", 9) + " " +
         Right(Fixed(source.kcal_per_gram, 0), 6) + " " + Right(Fitted(source.kcal, 0, 7), 7) +
         " " + Right(ShareText(source), 6) + "  " + Left(RangeText(source.range), 10) + " " +
         Verdict(source);
}

std::string RangesFor(const Report& report) {
  if (!report.life_stage || report.life_stage->age >= 19) return "adults";
  if (report.life_stage->age <= 3) return "children of 1 to 3 years";
  return "children and teenagers of 4 to 18 years";
}

void AddEnergyTable(std::string& out, const Report& report) {
  const EnergyBySource& energy = report.energy;
  Add(out, "");
  Add(out, "Food energy by source (daily averages)");
  Add(out, Left("Source", kNameWidth) + " " + Right("Amount", 9) + " " + Right("kcal/g", 6) +
               " " + Right("kcal", 7) + " " + Right("Share", 6) + "  Acceptable");
  long kcal_sum = 0, percent_sum = 0;
  for (const EnergySource& source : energy.sources) {
    Add(out, EnergyRow(source));
    if (source.nutrient == suite::SATF) continue;
    kcal_sum += std::lround(std::round(source.kcal));
    percent_sum += std::lround(std::round(source.percent.value_or(0)));
  }
  const std::string recorded = ShownAmount(energy.recorded_kcal, CALO, 8);
  const std::string sum_kcal = Fitted(energy.sum_kcal, 0, 7);
  const std::string sum_percent = energy.sum_percent ? Percent(*energy.sum_percent) : "";
  Add(out, Left("Sum of the four", kNameWidth) + " " + Right("", 9) + " " + Right("", 6) + " " +
               Right(sum_kcal, 7) + " " + Right(sum_percent, 6) + "  of " + recorded +
               " kcal recorded");
  Add(out, "");
  std::string rounding;
  if (std::to_string(kcal_sum) != sum_kcal ||
      (energy.sum_percent && std::to_string(percent_sum) + "%" != sum_percent)) {
    rounding = " Each figure is rounded as it is: the four rows shown add up to " +
               std::to_string(kcal_sum) + " kcal" +
               (energy.sum_percent ? " and " + std::to_string(percent_sum) + "%" : "") + ".";
  }
  const std::optional<Range>& saturated = energy.sources[2].range;
  AddParagraph(out, std::string("kcal/g: 4 for protein and carbohydrate, 9 for fat, 7 for alcohol. "
                                "Share: of the food energy recorded") +
                        (energy.sum_percent ? "." : ", of which there is none.") + rounding +
                        " Acceptable: the Acceptable Macronutrient Distribution Ranges of the "
                        "Dietary Reference Intakes (2002/2005) for " + RangesFor(report) +
                        (saturated ? "; saturated fat under 10% (Dietary Guidelines for "
                                     "Americans, 2020-2025, from 2 years on)."
                                   : "; saturated fat has no limit below 2 years."));
}

std::string IntakeText(std::string_view kind, double amount, int nutrient) {
  return std::string(kind) + " " + Published(amount, nutrient);
}

std::string ReferenceRow(const NutrientRow& row, Bars bars) {
  std::string line = Left(row.name, kNameWidth) + " " +
                     Right(ShownAmount(row.average, row.nutrient), kAmountWidth) + " " +
                     Left(UnitOf(row.nutrient, bars), kUnitWidth);
  if (!row.intake) return line;
  const ReferenceIntake& intake = *row.intake;
  const bool below = *row.intake_percent < 100;
  const bool above = row.upper_percent && *row.upper_percent > 100;
  line += " " + Right(IntakeText(intake.kind, intake.amount, row.nutrient), 9) + " " +
          Right(VerdictFigure(*row.intake_percent, 0, 100.0, std::nullopt) + "%", 6);
  line += " " + Right(row.upper_percent ? IntakeText(intake.upper_kind, intake.upper, row.nutrient)
                                        : "",
                      9) +
          " " +
          Right(row.upper_percent
                    ? VerdictFigure(*row.upper_percent, 0, std::nullopt, 100.0) + "%"
                    : "",
                6);
  if (above) {
    line += " above " + std::string(intake.upper_kind);
  } else if (below) {
    line += " below " + std::string(intake.kind);
  }
  return line;
}

void AddReferenceTable(std::string& out, const Report& report, Bars bars) {
  Add(out, "");
  Add(out, "Daily averages and the Dietary Reference Intakes for " +
               LifeStageName(*report.life_stage));
  Add(out, Left("Nutrient", kNameWidth) + " " + Right("Average", kAmountWidth) + " " +
               Left("", kUnitWidth) + " " + Right("Intake", 9) + " " + Right("% of it", 6) + " " +
               Right("Upper", 9) + " " + Right("% of it", 6));
  for (const NutrientRow& row : report.nutrients) Add(out, ReferenceRow(row, bars));
  Add(out, "");
  AddParagraph(out,
               "RDA: Recommended Dietary Allowance; AI: Adequate Intake, where no RDA is set "
               "(an intake below an AI may still be adequate); UL: Tolerable Upper Intake Level, "
               "where one bounds what food gives; CDRR: the sodium intake above which less "
               "lowers the risk of chronic disease. Niacin and folate are compared as recorded "
               "with the DRI's niacin and folate equivalents. Vitamins A and E are recorded in "
               "IU, which convert to the DRI's units (micrograms RAE, mg alpha-tocopherol) by "
               "factors that depend on the form in each food, so they are not compared here. "
               "Food energy, the fats and alcohol are judged by their share of food energy "
               "below. Amounts: the DRI tables of the National Academies (Food and Nutrition "
               "Board). Lowest and highest day totals: --days.");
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

void AddNewer(std::string& out, const Report& report) {
  const Sentences sentences = SentencesOf(report);
  if (sentences.newer.empty()) return;
  Add(out, "");
  AddParagraph(out, sentences.newer);
}

void AddNeeds(std::string& out, const Report& report) {
  const Sentences sentences = SentencesOf(report);
  Add(out, "");
  Add(out, report.needs ? "Energy needs, fibre, alcohol and water" : "Fibre, alcohol and water");
  for (const std::string* text : {&sentences.energy, &sentences.protein, &sentences.reporting,
                                  &sentences.fibre, &sentences.alcohol, &sentences.water}) {
    if (!text->empty()) AddParagraph(out, *text);
  }
}

}  // namespace

Sentences SentencesOf(const Report& report) {
  Sentences said;
  if (report.sources && !report.sources->newer.empty()) {
    said.newer = "The diet record or the food database has changed since the analysis: " +
                 report.sources->newer +
                 " is newer than the results, so the results may not be those of the record as "
                 "it is now. Run dietscan to analyse it again.";
  }
  const double recorded = report.energy.recorded_kcal;
  const std::string kcal = ShownAmount(recorded, CALO);
  if (report.needs) {
    const EnergyNeeds& needs = *report.needs;
    const LifeStage& stage = *report.life_stage;
    const Body& body = *report.profile.body;
    const std::string who = std::string(stage.sex == Sex::kMale ? "a male" : "a female") + " of " +
                            std::to_string(stage.age) + " years, " + Fixed(body.height_cm, 0) +
                            " cm, " + Fixed(body.weight_kg, 1) + " kg, " +
                            std::string(ActivityName(body.activity));
    if (needs.eer) {
      said.energy = "Estimated energy requirement for " + who + ": " + Fixed(*needs.eer, 0) +
                    " kcal a day (Dietary Reference Intakes for Energy, 2023). The record gives " +
                    kcal + " kcal a day, " + Percent(recorded / *needs.eer * 100) + " of it.";
    } else {
      said.energy = "The energy requirement of " + who + " is not estimated: " +
                    (stage.age < 3 ? "the equations of the DRI for energy used here start at 3 years."
                                   : "in pregnancy and lactation it depends on the week of "
                                     "pregnancy or the months since birth.");
    }
    said.protein = "Protein: " + ShownAmount(report.nutrients[suite::PROT].average, suite::PROT) +
                   " g a day, " + Fixed(needs.protein_per_kg, 2) + " g per kg of body weight" +
                   (stage.age >= 19 && stage.condition == Condition::kNone
                        ? " (the adults' RDA is 0.8 g per kg)."
                        : ".");
    if (needs.intake_ratio) {
      const std::string ratio =
          VerdictFigure(*needs.intake_ratio, 2, needs.cut_off, std::nullopt);
      const std::string cut = Fixed(needs.cut_off, 2);
      const std::string days = CountText(report.day_count);
      said.reporting = "The recorded energy is " + ratio + " times the resting energy (" +
                       Fixed(*needs.resting, 0) + " kcal a day, Mifflin-St Jeor). " +
                       (*needs.intake_ratio < needs.cut_off
                            ? "That is below the Goldberg cut-off of " + cut + " for a record of " +
                                  days + (report.day_count == 1 ? " day" : " days") +
                                  ", so the record is unlikely to be a usual intake: foods or "
                                  "drinks were probably left out, or these were unusual days."
                            : "That is not below the Goldberg cut-off of " + cut +
                                  " for a record of " + days +
                                  (report.day_count == 1 ? " day" : " days") +
                                  ", so the record may be a usual intake.");
    }
  }
  if (report.fibre) {
    const Fibre& fibre = *report.fibre;
    said.fibre = "Fibre: " + Fixed(fibre.grams, 1) +
                 " g a day, computed from the diet record and the food database (their crude "
                 "fibre, which is less than the dietary fibre of the same foods), against the "
                 "Adequate Intake of 14 g per 1,000 kcal: " +
                 Fixed(fibre.adequate, 1) + " g for the " + kcal + " kcal recorded" +
                 (fibre.adequate > 0
                      ? ", " + VerdictFigure(fibre.grams / fibre.adequate * 100, 0, 100.0,
                                             std::nullopt) +
                            "%."
                      : ".");
  } else if (!report.walk_failure.empty()) {
    said.fibre = "Fibre is computed from the diet record, which cannot be read now (" +
                 report.walk_failure + ").";
  }
  const AlcoholDay& alcohol = report.alcohol;
  if (alcohol.day == 0) {
    said.alcohol = "Alcohol: none recorded on any day.";
  } else {
    const std::string drinks =
        alcohol.limit > 0 ? VerdictFigure(alcohol.drinks, 1, std::nullopt, alcohol.limit)
                          : Fixed(alcohol.drinks, 1);
    said.alcohol = "Alcohol: " + ShownAmount(report.nutrients[suite::ALCO].average, suite::ALCO) +
                   " g a day on average; the most on day " + std::to_string(alcohol.day) + ", " +
                   Fixed(alcohol.grams, 1) + " g, " + drinks + " standard drinks of 14 g.";
    if (alcohol.limit > 0) {
      said.alcohol += std::string(" The Dietary Guidelines for Americans, 2020-2025, advise ") +
                      (alcohol.limit == 2 ? "men" : "women") + " who drink " +
                      (alcohol.limit == 2 ? "2 drinks" : "1 drink") + " a day or less" +
                      (alcohol.drinks > alcohol.limit ? ": that day was above it." : ".");
    } else if (alcohol.limit == 0) {
      said.alcohol += " The Dietary Guidelines for Americans, 2020-2025, advise no alcohol below "
                      "the legal drinking age of 21.";
    } else {
      said.alcohol += " The Dietary Guidelines for Americans, 2020-2025, advise 2 drinks a day or "
                      "less for men and 1 or less for women (--sex and --age compare).";
    }
  }
  said.water = "Water: " + ShownAmount(report.nutrients[suite::WATE].average, suite::WATE) +
               " g a day from the foods and drinks recorded. Drinking water is often left out of "
               "a diet record, so the water a person takes may be more.";
  return said;
}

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
  AddNewer(out, report);
  if (report.life_stage) {
    AddReferenceTable(out, report, options.bars);
  } else {
    AddDailyValueTable(out, report, options.bars);
  }
  AddMealChart(out, report, options.bars);
  AddEnergyTable(out, report);
  AddNeeds(out, report);
  AddDayTotals(out, report, options.bars);
  if (options.meals) AddAllByMeal(out, report, options.bars);
  if (options.days) AddAllByDay(out, report, options.bars);
  if (report.sources && report.sources_asked) AddSources(out, report, options.bars);
  return out;
}

}  // namespace dietreport
