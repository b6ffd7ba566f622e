#include "dietreport/data_report.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/text/cp437.h"

namespace dietreport {

namespace {

std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Rounded(double percent) {
  char buffer[32];
  // Adding 0 turns a negative zero into 0.
  const double rounded = std::round(percent * 10) / 10 + 0.0;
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

// A JSON string of a code page 437 text (the user number as stored).
std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  for (char c : cp437) {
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

std::string JsonOptional(const std::optional<double>& value) {
  return value ? Rounded(*value) : "null";
}

}  // namespace

std::string CsvReport(const Report& report) {
  std::string out;
  const size_t days = report.nutrients[0].day_total.size();
  std::vector<std::string> header = {"code", "name", "unit", "daily average",
                                     "percent of daily value"};
  for (size_t d = 1; d <= days; ++d) header.push_back("day " + std::to_string(d));
  for (const MealShare& meal : report.meals) header.push_back(std::string(meal.meal) + " average");
  CsvRow(out, header);
  for (const NutrientRow& row : report.nutrients) {
    std::vector<std::string> fields = {std::string(row.code), std::string(row.name),
                                       std::string(row.unit), Number(row.average),
                                       row.percent ? Rounded(*row.percent) : ""};
    for (float total : row.day_total) fields.push_back(Number(total));
    for (float average : row.meal_average) fields.push_back(Number(average));
    CsvRow(out, fields);
  }
  return out;
}

std::string JsonReport(const Report& report) {
  std::string out = "{\n";
  out += "  \"user\": " + JsonString(report.user) + ",\n";
  out += "  \"day_count\": " + Number(report.day_count) + ",\n";
  out +=
      "  \"daily_value_source\": \"21 CFR 101.9(c)(8)(iv) and (c)(9), before the 2016 "
      "revision; food energy: the 2,000 kcal reference intake\",\n";
  out += "  \"nutrients\": [\n";
  for (size_t i = 0; i < report.nutrients.size(); ++i) {
    const NutrientRow& row = report.nutrients[i];
    out += "    {\"code\": " + JsonString(row.code) + ", \"name\": " + JsonString(row.name) +
           ", \"unit\": " + JsonString(row.unit) + ", \"daily_average\": " + Number(row.average);
    out += ", \"daily_value\": ";
    out += row.daily_value ? Number(static_cast<float>(*row.daily_value)) : "null";
    out += ", \"percent_of_daily_value\": " + JsonOptional(row.percent);
    out += ", \"lowest_day_total\": " + Number(row.lowest) +
           ", \"highest_day_total\": " + Number(row.highest);
    out += ", \"day_totals\": [";
    for (size_t d = 0; d < row.day_total.size(); ++d) {
      out += (d ? ", " : "") + Number(row.day_total[d]);
    }
    out += "], \"meal_averages\": {";
    for (size_t m = 0; m < row.meal_average.size(); ++m) {
      out +=
          (m ? ", " : "") + JsonString(report.meals[m].meal) + ": " + Number(row.meal_average[m]);
    }
    out += "}}";
    out += i + 1 < report.nutrients.size() ? ",\n" : "\n";
  }
  out += "  ],\n  \"meals\": [\n";
  for (size_t m = 0; m < report.meals.size(); ++m) {
    const MealShare& meal = report.meals[m];
    out += "    {\"meal\": " + JsonString(meal.meal) + ", \"food_energy\": " + Number(meal.energy) +
           ", \"percent_of_food_energy\": " + JsonOptional(meal.percent) + "}";
    out += m + 1 < report.meals.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace dietreport
