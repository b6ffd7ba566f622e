#pragma once
// What the tests of the diet record and food record code build their input
// from: diet entries and food records in their fixed columns, and a suite
// held in memory for the code that reads files.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/testing/memory_filesystem.h"
#include "suite/food_record.h"

namespace suite::testing {

inline std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

inline std::string PadLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// A DietEntry: description (1-60), code (61-63, right-aligned, 64-80 blank),
// amount (81-100), and the measure with which the record ends.
inline std::string Entry(const std::string& description, const std::string& code,
                         const std::string& amount, const std::string& measure) {
  return PadRight(description, 60) + PadRight(PadLeft(code, 3), 20) + PadRight(amount, 20) +
         measure;
}

// A full FoodRecord of 228 columns. `fields`: FoodFields index (0 weight,
// 1 water, 2 food energy, ... 6 crude fiber, ... 27 alcohol) to its text.
inline std::string Record(const std::string& name, const std::string& new_number,
                          const std::map<int, std::string>& fields) {
  std::string record = PadRight(name, 35) + " " + PadRight("1 serving", 12) + " " +
                       PadLeft("1", 5) + " " + PadLeft(new_number, 5);
  for (int i = 0; i < kFoodFieldCount; ++i) {
    const auto it = fields.find(i);
    record += " " + PadLeft(it == fields.end() ? "" : it->second, 5);
  }
  return record;
}

// A FoodComposition as ReadFoodRecord leaves it for `record`.
inline FoodComposition FoodOf(const std::string& record) {
  FoodComposition food;
  food.food_record = record;
  return food;
}

// The files of a suite in memory below /suite, the channels over them and a
// screen with no display.
struct MemorySuite {
  rt::MemoryFileSystem fs;
  rt::Files files{fs, "/suite"};
  rt::Screen screen;
  // A file by its "/"-separated path below the suite.
  void Add(const std::string& relative, const std::string& contents) {
    fs.AddFile("/suite/" + relative, contents);
  }
};

}  // namespace suite::testing
