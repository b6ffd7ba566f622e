// Export then import of any record within the tables' limits, in the forms
// an old DOS installation may have written it (codes anywhere in their
// columns, bytes in the columns nobody reads, blanks around amounts, blank
// descriptions), gives the same analysis: dietscan's four result files are
// byte for byte those of the record before. Records of the sample's foods
// in memory, generated at random from a fixed seed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dietrecord/diet.h"
#include "dietrecord/diet_csv.h"
#include "dietrecord/food_book.h"
#include "dietrecord/diet_printers.h"
#include "dietscan/dietscan.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "suite/data_commit.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = "/suite";
const std::string kStem = kRoot + "/MORVADEX/12345678.9";

// The sample's food database, tempstor\ssn and xcolor, in memory.
rt::MemoryFileSystem SampleFoods() {
  rt::MemoryFileSystem memory;
  rt::RealFileSystem real;
  for (const auto& entry : fs::recursive_directory_iterator(SAMPLE_SUITE "/aNEW#")) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    EXPECT_EQ(real.ReadAll(entry.path().string(), &bytes), 0);
    memory.AddFile(kRoot + "/aNEW#/" + fs::relative(entry.path(), SAMPLE_SUITE "/aNEW#").string(),
                   bytes);
  }
  memory.AddFile(kRoot + "/tempstor/ssn", "123456789\r\n");
  memory.AddFile(kRoot + "/xcolor", "N\r\n");
  memory.AddDirectory(kRoot + "/MORVADEX/compact");
  return memory;
}

// The result files of one analysis, by letter.
std::map<char, std::string> Analyse(rt::MemoryFileSystem& memory) {
  rt::Screen screen;
  std::istringstream no_keys;
  rt::ScriptedKeyboard keyboard(no_keys);
  rt::NoPacer pacer;
  std::ostringstream err;
  int status;
  {
    rt::Files files(memory, kRoot);
    rt::Runtime runtime{screen, keyboard, memory, files, pacer, kRoot};
    status = rt::RunProgram(runtime, err, "dietscan",
                            [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
  }
  EXPECT_EQ(status, 0) << err.str();
  std::map<char, std::string> results;
  for (const char letter : {'H', 'L', 'M', 'N'}) {
    const std::string* text = memory.Contents(kStem + letter);
    results[letter] = text ? *text : "(none)";
    memory.Remove(kStem + letter);
  }
  return results;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

TEST(DietRecordRoundTrip, EveryRecordWithinTheTablesGivesTheSameAnalysis) {
  rt::MemoryFileSystem memory = SampleFoods();
  std::mt19937 random(2026);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  const std::vector<std::string> measures = {
      "a teaspoon", "a tablespoon", "a cup", "an ounce", "a gram", "a standard serving",
      "a single item as sold", "150", "28.5 g", "1E2"};
  const std::vector<std::string> amounts = {"1", "2", ".5", "1.5", "0", "3  ", " 2", "1E1",
                                            "0.25", "10."};
  const std::string printable = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  int entries_seen = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The record as a DOS installation may hold it.
    const int days = 1 + static_cast<int>(random() % 10);
    memory.AddFile(kStem + "G", std::to_string(days) + "\r\n");
    for (int d = 1; d <= days; ++d) {
      std::string counts, entries;
      for (int m = 1; m <= 6; ++m) {
        const int count = random() % 4 == 0 ? 0 : static_cast<int>(random() % 16);
        counts += (m > 1 ? "," : "") + std::to_string(count);
        for (int e = 0; e < count; ++e) {
          std::string description(random() % 61, ' ');
          for (char& c : description) c = printable[random() % printable.size()];
          const std::string code = std::to_string(1 + random() % 650);  // a food of the database
          // The code right-aligned, or left where a DOS program put it; junk
          // in columns 64 to 80.
          std::string code_field = random() % 2 ? std::string(3 - code.size(), ' ') + code
                                                : code + std::string(3 - code.size(), ' ');
          code_field += std::string(17, random() % 3 == 0 ? 'x' : ' ');
          entries += Padded(description, 60) + code_field + Padded(pick(amounts), 20) +
                     pick(measures) + "\r\n";
          ++entries_seen;
        }
      }
      memory.AddFile(kStem + "F" + std::to_string(d), counts + "\r\n");
      memory.AddFile(kStem + "E" + std::to_string(d), entries);
    }
    const std::map<char, std::string> before = Analyse(memory);

    rt::Files files(memory, kRoot);
    const std::optional<dietrecord::Diet> diet = dietrecord::LoadDiet(files, "123456789");
    ASSERT_TRUE(diet.has_value());
    dietrecord::FoodBook foods(files);
    const dietrecord::CsvDiet read = dietrecord::ReadDietCsv(dietrecord::DietCsv(*diet), foods);
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
    suite::GuardDataDirectory(files, nullptr);
    dietrecord::SaveDiet(files, "123456789", read.diet);
    EXPECT_EQ(Analyse(memory), before);
    for (int d = 1; d <= 10; ++d) {
      memory.Remove(kStem + "F" + std::to_string(d));
      memory.Remove(kStem + "E" + std::to_string(d));
    }
  }
  EXPECT_GT(entries_seen, 1000);
}

}  // namespace
