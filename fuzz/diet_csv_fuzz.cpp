// CSV files of any bytes read as a diet record: the reader never fails
// other than by its refusal; what it takes holds only entries the analysis
// reads as written (each text within its columns and rules, at most 15 a
// meal, at most 10 days), and its export reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dietrecord/diet_csv.h"
#include "dietrecord/entry_rules.h"
#include "dietrecord/food_book.h"
#include "runtime/files/files.h"
#include "runtime/testing/memory_filesystem.h"

namespace {

// A record of 228 columns with a name, a new number and a weight.
std::string Record(const std::string& name, const std::string& new_number, const std::string& grams) {
  std::string record = name;
  record.resize(35, ' ');
  record += " 1 cup        01077 " + std::string(5 - new_number.size(), ' ') + new_number + " " +
            std::string(5 - grams.size(), ' ') + grams;
  for (int field = 1; field < 28; ++field) record += "   10";
  return record + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string csv(reinterpret_cast<const char*>(data), size);
  rt::MemoryFileSystem fs;
  fs.AddFile("/suite/aNEW#/100/57", Record("Milk whole", "57", "244"));
  fs.AddFile("/suite/aNEW#/50/7", Record("Muffins oat bran", "1", "57"));
  fs.AddFile("/suite/aNEW#/700/700", Record("Weightless", "3", ""));
  rt::Files files(fs, "/suite");
  dietrecord::FoodBook foods(files);
  const dietrecord::CsvDiet read = dietrecord::ReadDietCsv(csv, foods);
  if (read.refusal) {
    if (read.refusal->line < 1 || read.refusal->what.empty()) std::abort();
    if (!(read.diet == dietrecord::Diet())) std::abort();
    return 0;
  }
  const dietrecord::Diet& diet = read.diet;
  if (diet.days < 0 || diet.days > dietrecord::kMaxDays) std::abort();
  for (int d = 1; d <= dietrecord::kMaxDays; ++d) {
    for (int m = 0; m <= 6; ++m) {
      const auto& entries = diet.meals[d][m];
      if ((d > diet.days || m == 0) && !entries.empty()) std::abort();
      if (entries.size() > dietrecord::kMaxMealEntries) std::abort();
      for (const dietrecord::Entry& entry : entries) {
        std::string why;
        if (!dietrecord::AmountProblem(entry.amount).empty() ||
            !dietrecord::MeasureProblem(entry.measure).empty() ||
            !dietrecord::DescriptionProblem(entry.description).empty() ||
            foods.Find(entry.code, &why) == nullptr) {
          std::abort();
        }
        // The entry's columns read back as its texts.
        const std::string text = dietrecord::EntryText(entry);
        if (text.find(',') != std::string::npos || dietrecord::EntryOf(text).measure != entry.measure ||
            dietrecord::EntryOf(text).amount != entry.amount) {
          std::abort();
        }
      }
    }
  }
  const dietrecord::CsvDiet again = dietrecord::ReadDietCsv(dietrecord::DietCsv(diet, foods), foods);
  if (again.refusal || !(again.diet == diet)) std::abort();
  return 0;
}
