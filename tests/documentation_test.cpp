// The documentation a reader of the result files has, checked against the
// program: the nutrient tables of the README and of dietscan(1) name every
// nutrient in the order of the files, with the name and unit of the food
// record's label, dietreport(1) spells every nutrient as the report does,
// and the installed README names nothing of the source tree.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dietreport/report_nutrients.h"
#include "suite/nutrients.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Row {
  std::string line, code, name, unit;
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  for (std::string field; std::getline(in, field, separator);) {
    const size_t first = field.find_first_not_of(' ');
    const size_t last = field.find_last_not_of(' ');
    fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
  }
  return fields;
}

// The rows of a nutrient table: lines whose cells are a line number, a code
// of capitals, a name and a unit, cells split at `separator`.
std::vector<Row> NutrientRows(const std::string& document, char separator) {
  std::vector<Row> rows;
  std::istringstream lines(document);
  for (std::string text; std::getline(lines, text);) {
    std::vector<std::string> cells = Split(text, separator);
    if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());  // "| 1 | ..."
    if (cells.size() != 4 || cells[0].empty() || cells[0].find_first_not_of("0123456789") !=
                                                         std::string::npos) {
      continue;
    }
    if (cells[1].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) {
      continue;
    }
    rows.push_back({cells[0], cells[1], cells[2], cells[3]});
  }
  return rows;
}

void ExpectTheNutrientList(const std::vector<Row>& rows, const std::string& where) {
  ASSERT_EQ(rows.size(), size_t{suite::kNutrientCount}) << where;
  for (int nutrient = 0; nutrient < suite::kNutrientCount; ++nutrient) {
    const Row& row = rows[static_cast<size_t>(nutrient)];
    const std::string label(
        suite::kFoodRecordFields[static_cast<size_t>(suite::FoodRecordFieldOf(nutrient))].label);
    EXPECT_EQ(row.line, std::to_string(nutrient + 1)) << where;
    EXPECT_EQ(row.code, suite::kNutrientNames[static_cast<size_t>(nutrient)]) << where;
    EXPECT_EQ(row.name + " in " + row.unit + ":  ", label) << where << " line " << row.line;
  }
}

TEST(Documentation, TheNutrientTablesFollowTheFoodRecordLabels) {
  ExpectTheNutrientList(NutrientRows(Read(SOURCE_DIR "/README.md"), '|'), "README.md");
  ExpectTheNutrientList(NutrientRows(Read(SOURCE_DIR "/doc/man/dietscan.1"), '\t'), "dietscan.1");
}

// The report's names are the page's; the food records' own spellings stand
// only in the one sentence that quotes them.
TEST(Documentation, TheReportsManualPageSpellsEachNutrientAsTheReport) {
  const std::string page = Read(SOURCE_DIR "/doc/man/dietreport.1");
  for (int nutrient = 0; nutrient < suite::kNutrientCount; ++nutrient) {
    const std::string name(dietreport::ReportNutrientOf(nutrient).name);
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
  for (const char* spelling : {"Phosphorous", "Thiamine", "Folic acid (folacin)",
                               "Monosaturated"}) {
    size_t count = 0;
    for (size_t at = page.find(spelling); at != std::string::npos;
         at = page.find(spelling, at + 1)) {
      ++count;
      EXPECT_TRUE(at > 0 && page[at - 1] == '"') << spelling << " unquoted";
    }
    EXPECT_EQ(count, 1u) << spelling;
  }
}

TEST(Documentation, TheInstalledReadmeStandsWithoutTheSourceTree) {
  const std::string readme = Read(INSTALLED_README);
  EXPECT_NE(readme.find("## The result files"), std::string::npos);
  for (const char* source_only : {"tools/", "build/", "source tree only"}) {
    EXPECT_EQ(readme.find(source_only), std::string::npos) << source_only;
  }
}

}  // namespace
