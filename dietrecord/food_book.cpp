#include "dietrecord/food_book.h"

#include <algorithm>
#include <cerrno>

#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/diet_record.h"

namespace dietrecord {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string_view Food::Name() const {
  return rt::Trimmed(suite::Columns(composition.food_record, 1, 35));
}
std::string_view Food::Serving() const {
  return rt::Trimmed(suite::Columns(composition.food_record, 37, 12));
}
std::string_view Food::Grams() const { return rt::Trimmed(composition.food_field(0)); }
std::string_view Food::FoodEnergy() const {
  return rt::Trimmed(composition.food_field(suite::FoodFieldOf(suite::CALO)));
}

bool Food::Own() const { return rt::Trimmed(suite::Columns(composition.food_record, 50, 5)) == "own"; }

FoodBook::FoodBook(rt::Files& files, suite::RatioTable ratios) : files_(files), ratios_(ratios) {}

size_t FoodBook::IndexOf(std::string_view code) {
  size_t value = 0;
  for (const char c : code) value = value * 10 + static_cast<size_t>(c - '0');
  return code.size() * 1000 + value;
}

const Food* FoodBook::Find(std::string_view code, std::string* why) {
  if (!AllDigits(code) || code.size() > 3) {
    *why = "not a food code (1 to 3 digits)";
    return nullptr;
  }
  std::unique_ptr<Known>& slot = known_[IndexOf(code)];
  if (!slot) {
    auto known = std::make_unique<Known>();
    if (const double value = rt::TextValue(code); value < 1 || value > kMaxFoodCode) {
      known->why = "no food has the code " + std::string(code) + " (the codes run from 1 to 700)";
    } else {
      Food& food = known->food.emplace();
      food.code = std::string(code);
      try {
        suite::ReadFoodRecord(files_, code, food.composition);
        food.volume_ratio = suite::VolumeRatioOf(food.composition, ratios_);
        food.by_volume = suite::CountsByVolume(
            food.volume_ratio, static_cast<float>(rt::TextValue(food.composition.food_field(0))));
      } catch (const rt::Failure& failure) {
        // No file there is no food; a file that cannot be read is a
        // failing file operation, told as it is (and looked up again when
        // asked again).
        const std::string& cause = failure.cause();
        if (cause != rt::CauseOf(ENOENT) && cause != rt::CauseOf(ENOTDIR) &&
            cause != rt::CauseOf(EISDIR)) {
          throw;
        }
        known->food.reset();
        known->why = "no food file " + failure.dos_path() + " (" + cause + ")";
      }
    }
    slot = std::move(known);
  }
  if (!slot->food) {
    *why = slot->why;
    return nullptr;
  }
  return &*slot->food;
}

std::vector<const Food*> FoodBook::All() {
  // The database's directory is found once and each block in it as the DOS
  // path aNEW#\<block> would find it.
  std::string database;
  if (rt::ResolveDosPath(files_.fs(), files_.root(), suite::kFoodDatabase, &database) != 0) return {};
  // The codes found, by their index (IndexOf): its order is not the codes'.
  std::vector<bool> listed(known_.size());
  std::string block_dir;
  for (int block = 50; block <= kMaxFoodCode; block += 50) {
    const std::string block_name = std::to_string(block);
    bool is_directory = false;
    if (!rt::FindDosName(files_.fs(), database, block_name, &block_dir, &is_directory) ||
        !is_directory) {
      continue;
    }
    std::vector<rt::FileInfo> names;
    if (int error = files_.fs().ListNames(database + "/" + block_dir, &names)) {
      rt::Fail("cannot list", std::string(suite::kFoodDatabase) + "\\" + block_name,
               rt::CauseOf(error));
    }
    for (const rt::FileInfo& name : names) {
      if (name.is_directory || !AllDigits(name.name) || name.name.size() > 3) continue;
      // Only in the block the code leads to: the analysis would never read
      // it elsewhere.
      const size_t index = IndexOf(name.name);
      rt::Text code_block;
      suite::FoodBlockOf(name.name, code_block);
      if (index % 1000 < 1 || code_block != block_name) continue;
      listed[index] = true;
    }
  }
  // In the order of the codes' values, and of a value's names as text: the
  // one with more leading zeros first ("057" before "57").
  std::vector<const Food*> all;
  std::string why;
  for (int value = 1; value <= kMaxFoodCode; ++value) {
    for (size_t length = 3; length >= 1; --length) {
      if (!listed[length * 1000 + static_cast<size_t>(value)]) continue;
      std::string code = std::to_string(value);
      code.insert(0, length - code.size(), '0');
      if (const Food* food = Find(code, &why)) all.push_back(food);
    }
  }
  return all;
}

}  // namespace dietrecord
