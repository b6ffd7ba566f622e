#include "dietrecord/food_search.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace dietrecord {

namespace {

// Lower case of code page 437 bytes: A-Z and the accented capitals of the
// upper half that have a small letter there.
constexpr std::array<std::uint8_t, 256> kLower = [] {
  std::array<std::uint8_t, 256> lower{};
  for (int c = 0; c < 256; ++c) lower[c] = static_cast<std::uint8_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) lower[c] = static_cast<std::uint8_t>(c - 'A' + 'a');
  constexpr std::pair<std::uint8_t, std::uint8_t> kPairs[] = {
      {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
      {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
  for (const auto& [capital, small] : kPairs) lower[capital] = small;
  return lower;
}();

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(kLower[static_cast<std::uint8_t>(c)]);
  return lower;
}

bool IsWordByte(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

std::string Padded(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string Right(std::string_view text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + std::string(text)
                             : std::string(text);
}

}  // namespace

std::vector<std::string> SearchWords(const std::vector<std::string>& cp437_texts) {
  std::vector<std::string> words;
  for (const std::string& text : cp437_texts) {
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = std::min(text.find(' ', at), text.size());
      if (end > at) words.push_back(Lower(std::string_view(text).substr(at, end - at)));
      at = end + 1;
    }
  }
  return words;
}

std::vector<const Food*> FindFoods(const std::vector<const Food*>& foods,
                                   const std::vector<std::string>& words) {
  std::vector<const Food*> starting, inside;
  // A name is at most the 35 columns of its field: lowered into this room.
  std::array<char, 64> room;
  for (const Food* food : foods) {
    const std::string_view original = food->Name();
    const size_t size = std::min(original.size(), room.size());
    for (size_t i = 0; i < size; ++i) {
      room[i] = static_cast<char>(kLower[static_cast<std::uint8_t>(original[i])]);
    }
    const std::string_view name(room.data(), size);
    bool all = true, all_start = true;
    for (const std::string& word : words) {
      bool found = false, starts = false;
      for (size_t at = name.find(word); at != std::string::npos; at = name.find(word, at + 1)) {
        found = true;
        if (at == 0 || !IsWordByte(name[at - 1])) {
          starts = true;
          break;
        }
      }
      all = all && found;
      all_start = all_start && starts;
    }
    if (!all) continue;
    (all_start ? starting : inside).push_back(food);
  }
  starting.insert(starting.end(), inside.begin(), inside.end());
  return starting;
}

std::string FoundLine(const Food& food) {
  return Right(food.code, 3) + "  " + Padded(food.Name(), 35) + "  " + Padded(food.Serving(), 12) +
         " " + Right(food.Grams(), 5) + " g  " + Right(food.FoodEnergy(), 5) + " kcal  " +
         (food.by_volume ? "by volume" : "in servings");
}

}  // namespace dietrecord
