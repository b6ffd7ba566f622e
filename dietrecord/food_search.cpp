#include "dietrecord/food_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

#include "runtime/text/text.h"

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

// The words of a lowered text: its runs of letters and digits ("hard-boiled"
// is "hard" and "boiled", "1%" is "1"), up to the room given; the count.
size_t WordsOf(std::string_view text, std::string_view* words, size_t room) {
  size_t count = 0, at = 0;
  while (at < text.size() && count < room) {
    while (at < text.size() && !IsWordByte(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && IsWordByte(text[end])) ++end;
    if (end > at) words[count++] = text.substr(at, end - at);
    at = end;
  }
  return count;
}

std::vector<std::string_view> WordsOf(std::string_view text) {
  std::vector<std::string_view> words(text.size() / 2 + 1);
  words.resize(WordsOf(text, words.data(), words.size()));
  return words;
}

// The word and its singular forms: "berries" is also "berry", "tomatoes"
// "tomato" (and "tomatoe"), "eggs" "egg"; a word ending in "ss" has none.
void AddForms(std::string_view word, std::vector<std::string>* forms) {
  forms->emplace_back(word);
  const size_t n = word.size();
  if (n < 3 || word.back() != 's' || word[n - 2] == 's') return;
  forms->emplace_back(word.substr(0, n - 1));
  if (word[n - 2] == 'e') forms->emplace_back(word.substr(0, n - 2));
  if (n > 3 && word.ends_with("ies")) forms->push_back(std::string(word.substr(0, n - 3)) + "y");
}

// Words people type for a word of the names: other names of the food,
// British spellings, and the abbreviations the names of the database use.
// Each row: a word typed, then the words of the names it stands for.
struct Synonym {
  std::string_view typed;
  std::array<std::string_view, 3> meant;
};
constexpr Synonym kSynonyms[] = {
    {"skim", {"nonfat"}},           {"skimmed", {"nonfat", "skim"}},
    {"nonfat", {"skim"}},
    {"soda", {"carbonated", "carb", "cola"}},
    {"pop", {"carbonated", "carb"}},
    {"fries", {"fried", "french"}},         {"chips", {"chips", "crisps"}},
    {"crisps", {"chips"}},          {"yoghurt", {"yogurt"}},
    {"ketchup", {"catsup"}},        {"catsup", {"ketchup"}},
    {"whisky", {"whiskey"}},        {"prawn", {"shrimp"}},
    {"aubergine", {"eggplant"}},    {"courgette", {"zucchini"}},
    {"coriander", {"cilantro"}},    {"rocket", {"arugula"}},
    {"beetroot", {"beets"}},        {"mince", {"ground"}},
    {"minced", {"ground"}},         {"porridge", {"oatmeal", "oats"}},
    {"sweets", {"candies", "candy"}}, {"doughnut", {"doughnuts", "donut"}},
    {"donut", {"doughnuts", "doughnut"}}, {"omelette", {"omelet"}},
    {"chilli", {"chili"}},          {"flavour", {"flavor"}},
    {"flavoured", {"flavored"}},    {"fibre", {"fiber"}},
    {"savoury", {"savory"}},        {"colour", {"color"}},
    {"jelly", {"gelatin", "jelly"}}, {"cornflakes", {"corn", "flakes"}},
    {"hamburger", {"hamburger", "burger"}}, {"burger", {"hamburger"}},
    {"cooked", {"ckd"}},            {"boiled", {"bld"}},
    {"canned", {"cnd"}},            {"tinned", {"canned", "cnd"}},
    {"frozen", {"froz"}},           {"drained", {"drnd"}},
    {"prepared", {"prep"}},         {"regular", {"reg"}},
    {"roasted", {"rstd"}},          {"roast", {"roasted", "rstd"}},
    {"beverage", {"bev"}},          {"drink", {"beverage", "bev"}},
    {"carbonated", {"carb"}},       {"enriched", {"enr"}},
    {"fortified", {"fort"}},        {"vitamin", {"vit"}},
    {"sweetened", {"sweet"}},       {"unsweetened", {"unsweet"}},
    {"dehydrated", {"dehyd"}},      {"concentrate", {"conc"}},
    {"margarine", {"marg"}},        {"vegetable", {"veg"}},
    {"with", {"w"}},
};

const Synonym* SynonymOf(std::string_view word) {
  for (const Synonym& synonym : kSynonyms) {
    if (synonym.typed == word) return &synonym;
  }
  return nullptr;
}

// Words of a name that say how a food comes rather than what it is (among
// them who prepared it, in the database's abbreviations: "comm prep",
// "RTE", "ready-to-serve"), and numbers and single letters ("80% lean",
// "vit A & D"): a name holding more of the other words is a less plain match.
bool IsFiller(std::string_view word) {
  constexpr std::string_view kFillers[] = {
      "raw",   "with",         "without", "and",      "or",     "in",    "of",
      "the",   "all",          "fresh",   "plain",    "fluid",  "reg",   "regular",
      "enr",   "enriched",     "comm",    "commercially", "prep", "prepared", "unprep",
      "rte",   "rts",          "ready",   "to",       "eat",    "serve",  "whole"};
  return word.size() == 1 ||
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
         std::find(std::begin(kFillers), std::end(kFillers), word) != std::end(kFillers);
}

// One word of a search: the forms a word of a name may have to be that word
// itself, and the beginnings it may have to start with it.
struct SearchWord {
  std::string text;
  std::vector<std::string> forms;     // singular forms, synonyms and theirs
  std::vector<std::string> prefixes;  // the word and its synonyms
  int code = -1;                      // its value, when it is a number of 1 to 3 digits
};

SearchWord SearchWordOf(std::string_view text) {
  SearchWord word;
  word.text = std::string(text);
  AddForms(text, &word.forms);
  word.prefixes.push_back(word.text);
  for (size_t i = 0, n = word.forms.size(); i < n; ++i) {
    if (const Synonym* synonym = SynonymOf(word.forms[i])) {
      for (std::string_view meant : synonym->meant) {
        if (meant.empty()) continue;
        AddForms(meant, &word.forms);
        word.prefixes.emplace_back(meant);
      }
    }
  }
  word.code = CodeOfWord(text);
  return word;
}

// Whether the name's word, or one of its singular forms (see AddForms), is
// the form: found without making the forms.
bool IsFormOf(std::string_view form, std::string_view name_word) {
  if (form == name_word) return true;
  const size_t n = name_word.size();
  if (n < 3 || name_word.back() != 's' || name_word[n - 2] == 's') return false;
  if (form == name_word.substr(0, n - 1)) return true;
  if (name_word[n - 2] == 'e' && form == name_word.substr(0, n - 2)) return true;
  return n > 3 && name_word.ends_with("ies") && form.size() == n - 2 && form.back() == 'y' &&
         form.substr(0, n - 3) == name_word.substr(0, n - 3);
}

// How well a word of a search matches a word of a name: 3 as the word itself
// (or its singular, plural or synonym), 2 as the word's beginning, 1 inside
// it, 0 not at all.
int MatchOf(const SearchWord& word, std::string_view name_word) {
  for (const std::string& form : word.forms) {
    if (IsFormOf(form, name_word)) return 3;
  }
  for (const std::string& prefix : word.prefixes) {
    if (name_word.starts_with(prefix)) return 2;
  }
  return name_word.find(word.text) != std::string_view::npos ? 1 : 0;
}

int CodeValue(std::string_view code) {
  int value = 0;
  for (const char c : code) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

int CodeOfWord(std::string_view word) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  const std::string_view digits = word.substr(std::min(word.find_first_not_of('0'), word.size() - 1));
  return digits.size() <= 3 ? CodeValue(digits) : -1;
}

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
  // Each typed word is matched by its own words ("whole-wheat" by "whole"
  // and "wheat"); a typed word of no letters or digits by its text anywhere.
  std::vector<SearchWord> search;
  std::vector<std::string> bare;
  for (const std::string& typed : words) {
    const std::vector<std::string_view> parts = WordsOf(typed);
    if (parts.empty()) bare.push_back(typed);
    for (std::string_view part : parts) {
      search.push_back(SearchWordOf(part));
      // Only a typed number of nothing but digits is also a food's code.
      if (part.size() != typed.size()) search.back().code = -1;
    }
  }

  struct Found {
    const Food* food;
    int least;        // the poorest match of a typed word
    int total;        // all the matches together
    bool first;       // the name's first word is matched
    int others;       // words of the name that no typed word matches
    int identical;    // typed words that stand in the name as typed
    int words;        // of the name, all told
    int code;
    std::uint32_t other_words;  // the name's words (by place) of those others
    int named = 0;    // of the others, those that name a food of the database
  };
  std::vector<Found> found;
  // A name is at most the 35 columns of its field: lowered into this room.
  std::array<char, 64> room;
  const auto lowered = [&room](std::string_view original) {
    const size_t size = std::min(original.size(), room.size());
    for (size_t i = 0; i < size; ++i) {
      room[i] = static_cast<char>(kLower[static_cast<std::uint8_t>(original[i])]);
    }
    return std::string_view(room.data(), size);
  };
  // A name of 64 bytes at most has at most 32 words.
  std::array<std::string_view, 32> name_words;
  // The first word of every name, lowered (up to the room of a Head): the
  // words that name a food of the database.
  struct Head {
    std::array<char, 23> text;
    std::uint8_t size = 0;
  };
  std::vector<Head> heads(foods.size());
  size_t next_head = 0;
  for (const Food* food : foods) {
    const std::string_view name = lowered(food->Name());
    {
      std::string_view first;
      Head& head = heads[next_head++];
      if (WordsOf(name, &first, 1) == 1 && first.size() <= head.text.size()) {
        std::copy(first.begin(), first.end(), head.text.begin());
        head.size = static_cast<std::uint8_t>(first.size());
      }
    }
    if (!std::all_of(bare.begin(), bare.end(),
                     [&](const std::string& text) { return name.find(text) != name.npos; })) {
      continue;
    }
    // Most names hold no typed word at all: passed over at the cost of a
    // search through the name for each of the word's forms and beginnings.
    const bool may_match = std::all_of(search.begin(), search.end(), [&](const SearchWord& word) {
      if (word.code >= 0) return true;
      const auto within = [&](const std::string& text) { return name.find(text) != name.npos; };
      return std::any_of(word.forms.begin(), word.forms.end(), within) ||
             std::any_of(word.prefixes.begin(), word.prefixes.end(), within);
    });
    if (!may_match) continue;
    const size_t count = WordsOf(name, name_words.data(), name_words.size());
    std::array<bool, 32> matched{};
    const int code = CodeValue(food->code);
    Found entry{food, 4, 0, false, 0, 0, static_cast<int>(count), code, 0};
    for (const SearchWord& word : search) {
      int best = word.code >= 0 && word.code == code ? 4 : 0;
      for (size_t i = 0; i < count; ++i) {
        const int match = MatchOf(word, name_words[i]);
        if (match == 0) continue;
        if (name_words[i] == word.text) ++entry.identical;
        matched[i] = true;
        best = std::max(best, match);
      }
      entry.least = std::min(entry.least, best);
      entry.total += best;
      if (best == 0) break;
    }
    if (entry.least == 0) continue;
    entry.first = count > 0 && matched[0];
    // A word just before a repetition of a matched word qualifies that
    // word ("Chocolate bar milk chocolate", "Beef cured corned beef"): it
    // tells the kind of the food typed, not something else.
    for (size_t i = 0; i < count; ++i) {
      if (matched[i] || IsFiller(name_words[i])) continue;
      if (i + 1 < count && i > 0 && matched[i + 1] &&
          std::any_of(name_words.begin(), name_words.begin() + i,
                      [&](std::string_view word) { return word == name_words[i + 1]; })) {
        continue;
      }
      ++entry.others;
      entry.other_words |= std::uint32_t{1} << i;
    }
    found.push_back(entry);
  }
  if (found.size() > 1) {
    // A name whose other words name another food of the database (a word
    // that begins a food's name: "Bread potato", "Chocolate syrup") is that
    // food made with the other one, less plainly the food typed than one
    // whose other words only tell its kind ("Bread white").
    std::vector<std::string> forms;
    const auto names_a_food = [&](std::string_view word) {
      forms.clear();
      AddForms(word, &forms);
      return std::any_of(heads.begin(), heads.end(), [&](const Head& head) {
        if (head.size == 0 || head.text[0] != word[0]) return false;
        const std::string_view first(head.text.data(), head.size);
        return std::any_of(forms.begin(), forms.end(),
                           [&](const std::string& form) { return IsFormOf(form, first); });
      });
    };
    // Asked only of names that the keys before it leave alike.
    const auto before = [](const Found& f) { return std::make_tuple(-f.least, -f.total, !f.first, f.others); };
    std::sort(found.begin(), found.end(),
              [&](const Found& a, const Found& b) { return before(a) < before(b); });
    for (size_t i = 0; i < found.size(); ++i) {
      Found& entry = found[i];
      if (entry.other_words == 0 ||
          !((i > 0 && before(found[i - 1]) == before(entry)) ||
            (i + 1 < found.size() && before(found[i + 1]) == before(entry)))) {
        continue;
      }
      const std::string_view name = lowered(entry.food->Name());
      const size_t count = WordsOf(name, name_words.data(), name_words.size());
      for (size_t i = 0; i < count; ++i) {
        // A word joined to another by a hyphen is part of a word of kind
        // ("whole-wheat", "long-grain") and names no food of its own.
        const std::string_view word = name_words[i];
        const size_t at = static_cast<size_t>(word.data() - name.data());
        const size_t end = at + word.size();
        const bool joined = (at > 0 && name[at - 1] == '-') || (end < name.size() && name[end] == '-');
        if (((entry.other_words >> i) & 1) && !joined && names_a_food(word)) ++entry.named;
      }
    }
  }
  // The plainest match first: every word a word of the name, the name
  // beginning with one of them and saying little else (and naming no other
  // food), the words as typed, the shorter name; then by code.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::make_tuple(-a.least, -a.total, !a.first, a.others, a.named, -a.identical, a.words,
                           a.code) < std::make_tuple(-b.least, -b.total, !b.first, b.others,
                                                     b.named, -b.identical, b.words, b.code);
  });
  std::vector<const Food*> result;
  result.reserve(found.size());
  for (const Found& entry : found) result.push_back(entry.food);
  return result;
}

std::string FoundLine(const Food& food) {
  return rt::PadLeft(food.code, 3) + "  " + rt::PadRight(food.Name(), 35) + "  " + rt::PadRight(food.Serving(), 12) +
         " " + rt::PadLeft(food.Grams(), 5) + " g  " + rt::PadLeft(food.FoodEnergy(), 5) + " kcal  " +
         (food.by_volume ? "by volume" : "in servings") + (food.Own() ? "  own food" : "");
}

}  // namespace dietrecord
