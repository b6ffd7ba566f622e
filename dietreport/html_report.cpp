#include "dietreport/html_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dietreport/report_nutrients.h"
#include "dietreport/text_report.h"
#include "runtime/text/cp437.h"

namespace dietreport {

namespace {

using suite::ALCO;
using suite::CALO;

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += rt::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

std::string Percent(double percent) {
  if (std::round(percent) > 9999) return "&gt;9999%";
  return Fixed(percent, 0) + "%";
}

// A nutrient's row on the page: its reference, its share of it and
// whether it is a concern.
struct BarRow {
  const NutrientRow* row = nullptr;
  std::string reference;  // "RDA 46", "DV 1300"
  double percent = 0;     // of the reference
  std::string percent_text;
  std::optional<double> upper_percent;  // where the upper level stands, percent of the reference
  std::string upper;      // "UL 2500"
  std::string verdict;    // "below RDA", "above UL", ""
};

std::vector<BarRow> BarRows(const Report& report) {
  std::vector<BarRow> rows;
  for (const NutrientRow& row : report.nutrients) {
    BarRow bar;
    bar.row = &row;
    if (report.life_stage) {
      if (!row.intake) continue;
      const ReferenceIntake& intake = *row.intake;
      bar.reference = std::string(intake.kind) + " " + Published(intake.amount, row.nutrient);
      bar.percent = *row.intake_percent;
      bar.percent_text = VerdictFigure(bar.percent, 0, 100.0, std::nullopt) + "%";
      if (row.upper_percent) {
        bar.upper = std::string(intake.upper_kind) + " " + Published(intake.upper, row.nutrient);
        bar.upper_percent = intake.upper / intake.amount * 100;
        if (*row.upper_percent > 100) bar.verdict = "above " + std::string(intake.upper_kind);
      }
      if (bar.verdict.empty() && bar.percent < 100) bar.verdict = "below " + std::string(intake.kind);
    } else {
      if (!row.daily_value) continue;
      const DailyValue& dv = *row.daily_value;
      bar.reference = std::string(dv.limit() ? "DV &lt; " : "DV ") +
                      Published(dv.amount, row.nutrient);
      bar.percent = *row.percent;
      bar.percent_text = Percent(bar.percent);
      if (dv.limit() && std::round(bar.percent) > 100) bar.verdict = "above the limit";
      if (dv.kind == DvKind::kGoal && std::round(bar.percent) < 100) bar.verdict = "below the DV";
      if (dv.limit()) bar.upper_percent = 100;
    }
    rows.push_back(bar);
  }
  // Concerns first, in the order of the nutrient list.
  std::stable_partition(rows.begin(), rows.end(),
                        [](const BarRow& bar) { return !bar.verdict.empty(); });
  return rows;
}

std::string UnitOf(int nutrient) { return HtmlEscaped(ReportNutrientOf(nutrient).shown_unit); }

// The bar of one nutrient: 0 to 200% of its reference, the reference at
// the middle, the upper level marked.
std::string BarSvg(const BarRow& bar) {
  constexpr double kWidth = 80, kFull = 200;
  const double filled = std::clamp(bar.percent, 0.0, kFull) / kFull * kWidth;
  const char* colour = bar.verdict.empty() ? "#4a7" : "#d62";
  std::string svg = "<svg width=\"80\" height=\"9\" viewBox=\"0 0 80 9\" aria-hidden=\"true\">"
                    "<rect width=\"80\" height=\"9\" fill=\"#eee\"/>";
  svg += "<rect width=\"" + Fixed(filled, 1) + "\" height=\"9\" fill=\"" + colour + "\"/>";
  svg += "<line x1=\"40\" y1=\"0\" x2=\"40\" y2=\"9\" stroke=\"#333\" stroke-width=\"0.8\"/>";
  if (bar.upper_percent && *bar.upper_percent <= kFull) {
    const std::string x = Fixed(*bar.upper_percent / kFull * kWidth, 1);
    svg += "<line x1=\"" + x + "\" y1=\"0\" x2=\"" + x +
           "\" y2=\"9\" stroke=\"#b00\" stroke-width=\"1.6\"/>";
  }
  return svg + "</svg>";
}

void AddNutrients(std::string& out, const Report& report, const std::vector<BarRow>& rows) {
  out += "<h2>Nutrients against ";
  out += report.life_stage ? "the Dietary Reference Intakes for " +
                                 HtmlEscaped(LifeStageName(*report.life_stage))
                           : std::string("the % Daily Value of food labels");
  out += "</h2>\n<table class=\"bars\"><tr><th>Nutrient</th><th>A day</th><th>Reference</th>"
         "<th>%</th><th></th><th></th></tr>\n";
  for (const BarRow& bar : rows) {
    const NutrientRow& row = *bar.row;
    out += std::string("<tr") + (bar.verdict.empty() ? "" : " class=\"concern\"") + "><td>" +
           HtmlEscaped(row.name) + "</td><td class=\"n\">" +
           ShownAmount(row.average, row.nutrient) + " " + UnitOf(row.nutrient) +
           "</td><td class=\"n\">" + bar.reference + "</td><td class=\"n\">" + bar.percent_text +
           "</td><td>" + BarSvg(bar) + "</td><td>" + bar.verdict + "</td></tr>\n";
  }
  out += "</table>\n<p class=\"small\">The bar runs to twice the reference (the black mark); a "
         "red mark is the upper level. ";
  out += report.life_stage ? "Below an AI an intake may still be adequate. Vitamins A and E are "
                             "recorded in IU and not compared."
                           : "Daily Values are label amounts, not advice for one person.";
  out += "</p>\n";
}

void AddConcernFoods(std::string& out, const Report& report, const std::vector<BarRow>& rows) {
  if (!report.sources) return;
  std::string items;
  size_t shown = 0;
  for (const BarRow& bar : rows) {
    if (bar.verdict.empty() || shown == 8) continue;
    const NutrientSources sources =
        SourcesOf(*report.sources, bar.row->nutrient, report.day_count, 3, 0);
    items += "<li><b>" + HtmlEscaped(bar.row->name) + "</b> (" + bar.verdict + "): ";
    std::string foods;
    for (const SourceRow& source : sources.rows) {
      if (!source.food) continue;
      if (!foods.empty()) foods += "; ";
      foods += "<span class=\"food\">" + HtmlEscaped(Utf8Of(source.food->name)) + "</span> " +
               Fixed(source.percent, 0) + "%";
    }
    items += (foods.empty() ? std::string("no food gave any") : foods) + "</li>\n";
    ++shown;
  }
  if (items.empty()) return;
  out += "<h2>Where the concerns come from (the three foods that gave the most)</h2>\n<ul "
         "class=\"foods\">\n" + items + "</ul>\n";
}

void AddEnergy(std::string& out, const Report& report) {
  const EnergyBySource& energy = report.energy;
  out += "<h2>Energy</h2>\n<p>Recorded: <b>" + ShownAmount(energy.recorded_kcal, CALO) +
         " kcal</b> a day";
  if (report.needs && report.needs->eer) {
    const double eer = *report.needs->eer;
    out += " against an estimated requirement of <b>" + Fixed(eer, 0) + " kcal</b> (" +
           Percent(energy.recorded_kcal / eer * 100) + ")";
  } else if (!report.needs) {
    out += " (with height, weight and activity the report estimates the requirement)";
  }
  out += ".</p>\n";
  // Shares against the acceptable ranges: a row a source, 0 to 70%.
  constexpr double kScale = 70, kWidth = 200;
  std::string svg = "<svg width=\"290\" height=\"" + std::to_string(4 * 16 + 4) +
                    "\" viewBox=\"0 0 290 " + std::to_string(4 * 16 + 4) +
                    "\" role=\"img\" aria-label=\"Food energy by source\">";
  int y = 2;
  for (const EnergySource& source : energy.sources) {
    if (source.nutrient == suite::SATF) continue;
    const double share = source.percent.value_or(0);
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 10) + "\" font-size=\"9\">" +
           HtmlEscaped(source.name) + "</text>";
    const int x0 = 80;
    if (source.range) {
      const double lo = source.range->low / kScale * kWidth;
      const double hi = source.range->high / kScale * kWidth;
      svg += "<rect x=\"" + Fixed(x0 + lo, 1) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             Fixed(hi - lo, 1) + "\" height=\"12\" fill=\"#cfe8d6\"/>";
    }
    svg += "<rect x=\"" + std::to_string(x0) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
           Fixed(std::min(share, kScale) / kScale * kWidth, 1) +
           "\" height=\"6\" fill=\"#357\"/>";
    y += 16;
  }
  out += svg + "</svg>\n<table class=\"shares\"><tr><th>Source</th><th>g</th><th>kcal</th>"
                   "<th>Share</th><th>Acceptable</th></tr>\n";
  for (const EnergySource& source : energy.sources) {
    std::string range, verdict;
    if (source.range) {
      range = source.range->low == 0 ? "under " + Fixed(source.range->high, 0) + "%"
                                     : Fixed(source.range->low, 0) + "-" +
                                           Fixed(source.range->high, 0) + "%";
    }
    std::string share;
    if (source.percent) {
      share = source.range ? VerdictFigure(*source.percent, 0,
                                           source.range->low == 0 ? std::nullopt
                                                                  : std::optional(source.range->low),
                                           source.range->high, source.range->low == 0) + "%"
                           : Fixed(*source.percent, 0) + "%";
      if (source.range) {
        if (*source.percent < source.range->low) verdict = " below";
        if (source.range->low == 0 ? *source.percent >= source.range->high
                                   : *source.percent > source.range->high) {
          verdict = " above";
        }
      }
    }
    const int decimals = ReportNutrientOf(source.nutrient).decimals;
    out += "<tr><td>" + HtmlEscaped(source.nutrient == suite::SATF ? "of it saturated" : source.name) +
           "</td><td class=\"n\">" + Fixed(source.grams, decimals) + "</td><td class=\"n\">" +
           Fixed(source.kcal, 0) + "</td><td class=\"n\">" + share + "</td><td>" + range +
           "<b>" + verdict + "</b></td></tr>\n";
  }
  out += "</table>\n";
}

void AddDays(std::string& out, const Report& report) {
  const NutrientRow& energy = report.nutrients[CALO];
  const NutrientRow& alcohol = report.nutrients[ALCO];
  double top = 1;
  for (float kcal : energy.day_total) top = std::max(top, static_cast<double>(kcal));
  out += "<h2>Day by day: food energy and alcohol</h2>\n<table class=\"days\"><tr><th>Day</th>";
  for (size_t d = 0; d < report.whole_days; ++d) out += "<th>" + std::to_string(d + 1) + "</th>";
  out += "</tr>\n<tr><td></td>";
  for (size_t d = 0; d < report.whole_days; ++d) {
    const double h = energy.day_total[d] / top * 30;
    out += "<td><svg width=\"14\" height=\"30\" viewBox=\"0 0 14 30\" aria-hidden=\"true\"><rect "
           "x=\"2\" y=\"" + Fixed(30 - h, 1) + "\" width=\"10\" height=\"" + Fixed(h, 1) +
           "\" fill=\"#357\"/></svg></td>";
  }
  out += "</tr>\n<tr><td>kcal</td>";
  for (size_t d = 0; d < report.whole_days; ++d) {
    out += "<td class=\"n\">" + ShownAmount(energy.day_total[d], CALO) + "</td>";
  }
  out += "</tr>\n<tr><td>alcohol g</td>";
  for (size_t d = 0; d < report.whole_days; ++d) {
    out += "<td class=\"n\">" + ShownAmount(alcohol.day_total[d], ALCO) + "</td>";
  }
  out += "</tr>\n</table>\n";
}

constexpr char kStyle[] =
    "@page{size:auto;margin:10mm}"
    "*{box-sizing:border-box}"
    "html,body{margin:0;padding:0}"
    "body{font:8pt/1.25 'DejaVu Sans',Arial,Helvetica,sans-serif;color:#111}"
    ".page{width:186mm;height:255mm;overflow:hidden;margin:0 auto}"
    "h1{font-size:13pt;margin:0 0 1mm}"
    "h2{font-size:9pt;margin:2mm 0 1mm;border-bottom:0.3mm solid #999}"
    "p{margin:0.6mm 0}"
    ".cols{display:flex;gap:5mm}"
    ".cols>div{flex:1 1 0;min-width:0}"
    ".cols>div:first-child{flex:1.35 1 0}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:0 1mm;text-align:left;vertical-align:middle;white-space:nowrap}"
    "th{font-weight:bold;border-bottom:0.2mm solid #bbb}"
    ".n{text-align:right}"
    "tr.concern td:first-child{font-weight:bold}"
    ".bars td:last-child{color:#b40}"
    ".days td,.days th{text-align:center;padding:0 0.5mm}"
    ".foods{margin:0;padding-left:4mm}"
    ".foods li{overflow:hidden;text-overflow:ellipsis;white-space:nowrap}"
    ".warn{border:0.4mm solid #b00;padding:1mm;color:#800}"
    ".shares td,.shares th{padding:0 0.6mm}"
    ".small{font-size:6.5pt;color:#444}"
    "svg{vertical-align:middle}";

}  // namespace

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HtmlReport(const Report& report) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
      "'unsafe-inline'\"><title>Diet report</title><style>";
  out += kStyle;
  out += "</style></head><body><div class=\"page\">\n";
  const std::string who = report.profile.client.empty()
                              ? "user " + HtmlEscaped(Utf8Of(report.user))
                              : HtmlEscaped(report.profile.client) + " (user " +
                                    HtmlEscaped(Utf8Of(report.user)) + ")";
  out += "<h1>Diet report for " + who + "</h1>\n<p>";
  if (report.life_stage) {
    const LifeStage& stage = *report.life_stage;
    out += std::string(stage.sex == Sex::kMale ? "Male" : "Female") + ", " +
           std::to_string(stage.age) + " years";
    if (stage.condition != Condition::kNone) {
      out += stage.condition == Condition::kPregnant ? ", pregnant" : ", lactating";
    }
    if (report.profile.body) {
      const Body& body = *report.profile.body;
      out += ", " + Fixed(body.height_cm, 0) + " cm, " + Fixed(body.weight_kg, 1) + " kg, " +
             std::string(ActivityName(body.activity));
    }
    out += ". ";
  }
  const std::string days = CountText(report.day_count);
  out += days + (report.day_count == 1 ? " day" : " days") + " recorded";
  if (report.whole_days > 0) {
    out += report.whole_days == 1 ? " (day 1)" : " (days 1 to " + std::to_string(report.whole_days) + ")";
  }
  if (!report.analysed.empty()) out += "; analysed on " + HtmlEscaped(report.analysed);
  out += ".</p>\n";
  if (report.whole_days == 0) {
    out += "<p>The diet analysis found no recorded day, so there is nothing to report.</p>\n";
    return out + "</div></body></html>\n";
  }
  const Sentences said = SentencesOf(report);
  if (!said.newer.empty()) out += "<p class=\"warn\">" + HtmlEscaped(said.newer) + "</p>\n";
  const std::vector<BarRow> rows = BarRows(report);
  out += "<div class=\"cols\"><div>\n";
  AddNutrients(out, report, rows);
  AddConcernFoods(out, report, rows);
  out += "</div><div>\n";
  AddEnergy(out, report);
  for (const std::string* text : {&said.protein, &said.reporting}) {
    if (!text->empty()) out += "<p>" + HtmlEscaped(*text) + "</p>\n";
  }
  out += "<h2>Fibre, alcohol and water</h2>\n";
  for (const std::string* text : {&said.fibre, &said.alcohol, &said.water}) {
    if (!text->empty()) out += "<p>" + HtmlEscaped(*text) + "</p>\n";
  }
  out += "</div></div>\n";
  AddDays(out, report);
  out += "<p class=\"small\">References: ";
  out += report.life_stage
             ? "Dietary Reference Intakes, National Academies (Food and Nutrition Board): summary "
               "tables of the reports of 1997 to 2019"
             : HtmlEscaped(DvEditionName(report.profile.edition));
  out += "; energy: Dietary Reference Intakes for Energy (2023); Acceptable Macronutrient "
         "Distribution Ranges (2002/2005); saturated fat and alcohol: Dietary Guidelines for "
         "Americans, 2020-2025; under-reporting: the Goldberg cut-off (Black, 2000); resting "
         "energy: Mifflin-St Jeor (1990). Figures are the record's daily averages; they are not "
         "a diagnosis.</p>\n";
  return out + "</div></body></html>\n";
}

}  // namespace dietreport
