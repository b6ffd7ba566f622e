#include "dietreport/data_report.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "dietreport/text_report.h"
#include "runtime/text/cp437.h"

namespace dietreport {

namespace {

// An amount as the result files hold it: the shortest text that reads back
// as the single.
std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A reference amount (the tables' own figures, in the row's unit): the
// shortest text of the double.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A figure worked out by the report (a percentage, kcal): one decimal.
std::string Tenths(double value) {
  char buffer[32];
  // Adding 0 turns a negative zero into 0.
  const double rounded = std::round(value * 10) / 10 + 0.0;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return std::string(buffer, result.ptr);
}

std::string CsvField(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void CsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
}

// A JSON string of a code page 437 text: the user number as stored, and the
// report's own names, all ASCII.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += rt::Cp437ToUtf8(byte);
    }
  }
  return out + "\"";
}

template <class T>
std::string Or(const std::optional<T>& value, std::string (*text)(T), std::string none) {
  return value ? text(*value) : none;
}

std::string DailyValueKind(const NutrientRow& row) {
  if (!row.daily_value) return "";
  switch (row.daily_value->kind) {
    case DvKind::kLimit: return "limit";
    case DvKind::kReference: return "reference";
    case DvKind::kGoal: break;
  }
  return "goal";
}

// The file newer than the results, or "".
std::string NewerFile(const Report& report) {
  return report.sources ? report.sources->newer : std::string();
}

// The fields of the reference intake columns: kind, amount, percent, upper
// kind, upper amount, upper percent; empty where there is none.
std::vector<std::string> IntakeFields(const NutrientRow& row) {
  if (!row.intake) return std::vector<std::string>(6);
  const ReferenceIntake& intake = *row.intake;
  std::vector<std::string> fields = {std::string(intake.kind), Number(intake.amount),
                                     Tenths(*row.intake_percent), "", "", ""};
  if (row.upper_percent) {
    fields[3] = intake.upper_kind;
    fields[4] = Number(intake.upper);
    fields[5] = Tenths(*row.upper_percent);
  }
  return fields;
}

std::string JsonIntake(const NutrientRow& row) {
  if (!row.intake) return "null";
  const ReferenceIntake& intake = *row.intake;
  std::string out = "{\"kind\": " + JsonString(intake.kind) +
                    ", \"amount\": " + Number(intake.amount) +
                    ", \"percent\": " + Tenths(*row.intake_percent);
  if (row.upper_percent) {
    out += ", \"upper_kind\": " + JsonString(intake.upper_kind) +
           ", \"upper_amount\": " + Number(intake.upper) +
           ", \"upper_percent\": " + Tenths(*row.upper_percent);
  } else {
    out += ", \"upper_kind\": null, \"upper_amount\": null, \"upper_percent\": null";
  }
  return out + "}";
}

std::string JsonNutrient(const Report& report, const NutrientRow& row) {
  std::string out = "    {\"code\": " + JsonString(row.code) + ", \"name\": " +
                    JsonString(row.name) + ", \"unit\": " + JsonString(row.unit) +
                    ", \"daily_average\": " + Number(row.average);
  out += ", \"daily_value\": ";
  out += row.daily_value ? Number(row.daily_value->amount) : "null";
  out += ", \"daily_value_kind\": ";
  out += row.daily_value ? JsonString(DailyValueKind(row)) : "null";
  out += ", \"percent_of_daily_value\": " + Or(row.percent, Tenths, "null");
  out += ", \"lowest_day_total\": " + Number(row.lowest) +
         ", \"highest_day_total\": " + Number(row.highest);
  out += ", \"day_totals\": [";
  for (size_t d = 0; d < row.day_total.size(); ++d) {
    out += (d ? ", " : "") + Number(row.day_total[d]);
  }
  out += "], \"meal_averages\": {";
  for (size_t m = 0; m < row.meal_average.size(); ++m) {
    out += (m ? ", " : "") + JsonString(report.meals[m].meal) + ": " + Number(row.meal_average[m]);
  }
  out += "}, \"reference_intake\": " + JsonIntake(row) + "}";
  return out;
}

std::string JsonRange(const std::optional<Range>& range) {
  if (!range) return "null";
  return "[" + Number(range->low) + ", " + Number(range->high) + "]";
}

std::string JsonEnergy(const EnergyBySource& energy) {
  std::string out = "  \"energy_by_source\": {\"recorded_food_energy\": " +
                    Number(static_cast<float>(energy.recorded_kcal)) +
                    ", \"unit\": \"kcal\", \"sources\": [\n";
  for (size_t i = 0; i < energy.sources.size(); ++i) {
    const EnergySource& source = energy.sources[i];
    out += "    {\"source\": " + JsonString(source.name) +
           ", \"code\": " + JsonString(suite::kNutrientNames[source.nutrient]) +
           ", \"grams\": " + Number(static_cast<float>(source.grams)) +
           ", \"kcal_per_gram\": " + Number(source.kcal_per_gram) +
           ", \"kcal\": " + Tenths(source.kcal) +
           ", \"percent_of_food_energy\": " + Or(source.percent, Tenths, "null") +
           ", \"acceptable_range\": " + JsonRange(source.range) + "}";
    out += i + 1 < energy.sources.size() ? ",\n" : "\n";
  }
  out += "  ], \"sum_kcal\": " + Tenths(energy.sum_kcal) +
         ", \"sum_percent_of_food_energy\": " + Or(energy.sum_percent, Tenths, "null") + "},\n";
  return out;
}

std::string JsonLifeStage(const Report& report) {
  if (!report.life_stage) return "null";
  const LifeStage& stage = *report.life_stage;
  return std::string("{\"sex\": ") + (stage.sex == Sex::kMale ? "\"male\"" : "\"female\"") +
         ", \"age\": " + std::to_string(stage.age) +
         ", \"group\": " + JsonString(LifeStageName(stage)) + "}";
}

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += rt::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

// The nutrients whose sources are asked for.
std::vector<int> SourcesAsked(const Report& report) {
  if (report.sources_of >= 0) return {report.sources_of};
  std::vector<int> all(kNutrientCount);
  for (int j = 0; j < kNutrientCount; ++j) all[j] = j;
  return all;
}

// With --sources, the CSV is the sources' table: a row per nutrient and
// food, every food that gave any.
std::string CsvSources(const Report& report) {
  std::string out;
  CsvRow(out, {"code", "name", "unit", "daily average", "rank", "food code", "food name", "amount",
               "percent", "newer file"});
  for (int j : SourcesAsked(report)) {
    const NutrientRow& row = report.nutrients[j];
    const NutrientSources shown = SourcesOf(*report.sources, j, report.day_count, 0, 1);
    for (size_t i = 0; i < shown.rows.size(); ++i) {
      const SourceRow& source = shown.rows[i];
      CsvRow(out, {std::string(row.code), std::string(row.name), std::string(row.unit),
                   Number(row.average), std::to_string(i + 1), source.food->code,
                   Utf8Of(source.food->name), Number(static_cast<float>(source.amount)),
                   Tenths(source.percent), NewerFile(report)});
    }
  }
  return out;
}

std::string JsonSources(const Report& report) {
  if (!report.sources || !report.sources_asked) return "null";
  const FoodSources& sources = *report.sources;
  std::string out = "{\"newer_file\": ";
  out += sources.newer.empty() ? "null" : JsonString(sources.newer);
  out += ", \"disagreeing_nutrient\": ";
  out += sources.disagrees < 0 ? "null" : JsonString(suite::kNutrientNames[sources.disagrees]);
  out += ", \"nutrients\": [\n";
  const std::vector<int> asked = SourcesAsked(report);
  for (size_t n = 0; n < asked.size(); ++n) {
    const NutrientRow& row = report.nutrients[asked[n]];
    const NutrientSources shown = SourcesOf(sources, asked[n], report.day_count, 0, 1);
    out += "    {\"code\": " + JsonString(row.code) + ", \"unit\": " + JsonString(row.unit) +
           ", \"daily_average\": " + Number(row.average) + ", \"foods\": [";
    for (size_t i = 0; i < shown.rows.size(); ++i) {
      const SourceRow& source = shown.rows[i];
      out += std::string(i ? ", " : "") + "{\"code\": " + JsonString(source.food->code) +
             ", \"name\": " + JsonString(source.food->name) +
             ", \"amount\": " + Number(static_cast<float>(source.amount)) +
             ", \"percent\": " + Tenths(source.percent) + "}";
    }
    out += n + 1 < asked.size() ? "]},\n" : "]}\n";
  }
  return out + "  ]}";
}

std::string Or(std::optional<double> value) { return value ? Tenths(*value) : "null"; }

std::string JsonNeeds(const Report& report) {
  if (!report.needs) return "null";
  const EnergyNeeds& needs = *report.needs;
  const Body& body = *report.profile.body;
  return "{\"height_cm\": " + Number(body.height_cm) + ", \"weight_kg\": " +
         Number(body.weight_kg) + ", \"activity\": " + JsonString(ActivityName(body.activity)) +
         ", \"estimated_energy_requirement\": " + Or(needs.eer) +
         ", \"percent_of_requirement\": " +
         (needs.eer ? Tenths(report.energy.recorded_kcal / *needs.eer * 100) : "null") +
         ", \"resting_energy\": " + Or(needs.resting) + ", \"energy_over_resting\": " +
         (needs.intake_ratio ? Number(std::round(*needs.intake_ratio * 1000) / 1000) : "null") +
         ", \"goldberg_cut_off\": " + Number(std::round(needs.cut_off * 1000) / 1000) +
         ", \"likely_under_reported\": " +
         (needs.intake_ratio ? (*needs.intake_ratio < needs.cut_off ? "true" : "false") : "null") +
         ", \"protein_g_per_kg\": " + Number(std::round(needs.protein_per_kg * 100) / 100) + "}";
}

std::string JsonFibre(const Report& report) {
  if (!report.fibre) return "null";
  const Fibre& fibre = *report.fibre;
  std::string out = "{\"grams\": " + Tenths(fibre.grams) +
                    ", \"adequate_intake\": " + Tenths(fibre.adequate) + ", \"day_totals\": [";
  for (size_t d = 0; d < fibre.by_day.size(); ++d) {
    out += (d ? ", " : "") + Tenths(fibre.by_day[d]);
  }
  return out + "], \"from\": \"crude fibre of the diet record and the food database\"}";
}

std::string JsonAlcohol(const Report& report) {
  const AlcoholDay& alcohol = report.alcohol;
  if (alcohol.day == 0) return "null";
  return "{\"day\": " + std::to_string(alcohol.day) +
         ", \"grams\": " + Number(report.nutrients[suite::ALCO].day_total[alcohol.day - 1] / 1000.0f) +
         ", \"standard_drinks\": " + Tenths(alcohol.drinks) + ", \"limit_drinks\": " +
         (alcohol.limit < 0 ? "null" : std::to_string(alcohol.limit)) + "}";
}

}  // namespace

std::string CsvReport(const Report& report) {
  if (report.sources && report.sources_asked) return CsvSources(report);
  std::string out;
  std::vector<std::string> header = {
      "code", "name", "unit", "daily average", "daily value", "daily value kind",
      "percent of daily value", "lowest day total", "highest day total",
      "reference intake kind", "reference intake", "percent of reference intake",
      "upper level kind", "upper level", "percent of upper level"};
  for (size_t d = 1; d <= report.whole_days; ++d) header.push_back("day " + std::to_string(d));
  for (const MealShare& meal : report.meals) header.push_back(std::string(meal.meal) + " average");
  header.push_back("newer file");
  CsvRow(out, header);
  for (const NutrientRow& row : report.nutrients) {
    std::vector<std::string> fields = {
        std::string(row.code), std::string(row.name), std::string(row.unit), Number(row.average),
        row.daily_value ? Number(row.daily_value->amount) : "", DailyValueKind(row),
        Or(row.percent, Tenths, ""), Number(row.lowest), Number(row.highest)};
    for (std::string& field : IntakeFields(row)) fields.push_back(std::move(field));
    for (float total : row.day_total) fields.push_back(Number(total));
    for (float average : row.meal_average) fields.push_back(Number(average));
    fields.push_back(NewerFile(report));
    CsvRow(out, fields);
  }
  return out;
}

std::string JsonReport(const Report& report) {
  std::string out = "{\n";
  out += "  \"user\": " + JsonString(report.user) + ",\n";
  out += "  \"day_count\": " + Number(report.day_count) + ",\n";
  out += "  \"days\": [";
  for (size_t d = 1; d <= report.whole_days; ++d) out += (d > 1 ? ", " : "") + std::to_string(d);
  out += "],\n";
  out += "  \"daily_value_source\": " + JsonString(DvEditionName(report.profile.edition)) + ",\n";
  out += "  \"newer_file\": " + (NewerFile(report).empty() ? "null" : JsonString(NewerFile(report))) +
         ",\n";
  out += "  \"life_stage\": " + JsonLifeStage(report) + ",\n";
  out += "  \"nutrients\": [\n";
  for (size_t i = 0; i < report.nutrients.size(); ++i) {
    out += JsonNutrient(report, report.nutrients[i]);
    out += i + 1 < report.nutrients.size() ? ",\n" : "\n";
  }
  out += "  ],\n  \"meals\": [\n";
  for (size_t m = 0; m < report.meals.size(); ++m) {
    const MealShare& meal = report.meals[m];
    out += "    {\"meal\": " + JsonString(meal.meal) + ", \"food_energy\": " + Number(meal.energy) +
           ", \"unit\": \"kcal\", \"percent_of_food_energy\": " +
           (meal.percent ? Tenths(*meal.percent) : "null") + "}";
    out += m + 1 < report.meals.size() ? ",\n" : "\n";
  }
  out += "  ],\n";
  out += JsonEnergy(report.energy);
  out += "  \"energy_needs\": " + JsonNeeds(report) + ",\n";
  out += "  \"fibre\": " + JsonFibre(report) + ",\n";
  out += "  \"alcohol_most_day\": " + JsonAlcohol(report) + ",\n";
  out += "  \"food_sources\": " + JsonSources(report) + ",\n";
  out += "  \"notes\": [";
  out += report.life_stage ? "\"Reference intakes are for groups; they are not advice for one person.\""
                           : "\"These are label reference amounts, not advice for one person.\"";
  const Sentences sentences = SentencesOf(report);
  for (const std::string* text : {&sentences.newer, &sentences.fibre, &sentences.alcohol,
                                  &sentences.water, &sentences.energy, &sentences.reporting}) {
    if (!text->empty()) out += ", " + JsonString(*text);
  }
  if (report.life_stage) {
    out += ", \"Vitamins A and E are recorded in IU, which convert to the DRI's units "
           "(micrograms RAE, mg alpha-tocopherol) by factors that depend on the form in each "
           "food, so they are not compared with the DRI.\"";
  }
  out += "]\n}\n";
  return out;
}

}  // namespace dietreport
