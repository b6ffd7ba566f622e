// The dialogue's entry form: an entry added, or one changed in place, each
// shown as the analysis will count it before it is taken.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "dietrecord/entry_rules.h"
#include "dietrecord/food_search.h"
#include "dietrecord/record_dialogue.h"
#include "dietrecord/record_dialogue_text.h"
#include "dietrecord/record_listing.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/text/text.h"
#include "suite/nutrients.h"
#include "suite/portion.h"

namespace dietrecord {

using namespace dialogue_text;

namespace {

constexpr int kListedFoods = 15;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// The lines that show how an entry counts, each cut between words.
std::vector<std::string> CountLines(const Entry& entry, const Food& food,
                                    const EntryPreview& preview) {
  return RowsOf(PortionLine(entry, food, preview));
}

// Puts a portion taken into `entry` and gives "", or gives the sentence
// that refuses it and leaves `entry` as it was.
std::string PutPortion(TakenPortion portion, Entry& entry) {
  if (!portion.problem.empty()) return "The " + portion.field + ": " + portion.problem + ".";
  entry.amount = std::move(portion.amount);
  entry.measure = std::move(portion.measure);
  entry.given = std::move(portion.given);
  return {};
}

}  // namespace

std::string RecordDialogue::AddEntry() {
  const Food* food = ChooseFood("Add an entry to " + Where() + ".");
  if (food == nullptr) return "";
  const std::string heading = "Day " + std::to_string(day_) + ", " +
                              std::string(suite::kMealNames[meal_]) + ": " +
                              std::string(food->Name());
  Entry entry;
  entry.code = food->code;
  AskPortion(heading, *food, entry);
  const std::string note = AskDescription(heading, *food, entry);
  if (!ConfirmEntry("Day " + std::to_string(day_) + ", " + std::string(suite::kMealNames[meal_]) +
                        ": " + entry.description,
                    entry, *food, note, "Press Y to take this entry, any other key to leave it.")) {
    return "";
  }
  diet_.meals[day_][meal_].push_back(std::move(entry));
  Changed();
  return "";
}

bool RecordDialogue::ConfirmEntry(const std::string& heading, const Entry& entry, const Food& food,
                                  const std::string& note, const std::string& question) {
  const EntryPreview preview = PreviewEntry(entry, food, foods_.ratios());
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  PrintWrapped(screen, heading);
  screen.PrintLine("");
  for (const std::string& line : CountLines(entry, food, preview)) screen.PrintLine(line);
  screen.PrintLine("");
  if (!preview.finite) {
    screen.PrintLine("This counts as more than a total can hold; the entry is not taken.");
    screen.PrintLine("Press any key to go back.");
    rt_.keyboard.ReadKey(screen);
    return false;
  }
  if (!note.empty()) {
    PrintWrapped(screen, note);
    screen.PrintLine("");
  }
  screen.PrintLine(question);
  return ConfirmY();
}

std::string RecordDialogue::ChangeEntry() {
  const int number = AskEntryNumber("Change");
  if (number == 0) return "";
  std::vector<Entry>* entries = &diet_.meals[day_][meal_];
  Entry entry = (*entries)[static_cast<size_t>(number - 1)];
  std::string why;
  const Food* food = foods_.Find(entry.code, &why);
  const std::string title = "Change entry " + std::to_string(number) + " of " + Where() + ".";
  std::string message = food ? "" : "Its code names no food: " + why + ".";
  rt::Screen& screen = rt_.screen;
  for (;;) {
    screen.ClearScreen();
    screen.PrintLine(title);
    screen.PrintLine("");
    screen.PrintLine(" 1  Food:         " + (food ? std::string(food->Name()) + " (" + entry.code + ")"
                                               : "code " + entry.code));
    // A weight as it was given.
    const std::optional<GivenForm> given = food ? GivenWeight(entry, *food) : std::nullopt;
    screen.PrintLine(" 2  Amount:       " + (given ? given->amount : entry.amount));
    screen.PrintLine(" 3  Measure:      " + (given ? given->measure : entry.measure));
    PrintWrapped(screen, " 4  Description:  " + entry.description);
    screen.PrintLine("");
    std::optional<EntryPreview> preview;
    if (food) {
      preview = PreviewEntry(entry, *food, foods_.ratios());
      for (const std::string& line : CountLines(entry, *food, *preview)) screen.PrintLine(line);
      screen.PrintLine("");
    }
    if (!message.empty()) {
      PrintWrapped(screen, message);
      screen.PrintLine("");
    }
    message.clear();
    screen.PrintLine("Press 1 to 4 to change it, Y to take the entry as shown, any other key to");
    screen.PrintLine("leave it as it was.");
    const std::string key = rt_.keyboard.ReadKey(screen);
    const std::string heading = title + (food ? " " + std::string(food->Name()) : "");
    if (key == "1") {
      if (const Food* chosen = ChooseFood(title)) {
        // A description that was the food's name (the default) goes with
        // the food; one the person typed stays, and they are told so. With
        // no food to compare with, only an empty one is taken as unset.
        if (food != nullptr ? entry.description == food->Name() : entry.description.empty()) {
          entry.description = chosen->Name();
        } else if (chosen != food) {
          message = "The description " + Quoted(entry.description) + " stays as it was typed; press 4 to change it.";
        }
        entry.code = chosen->code;
        // A weight stays that weight of the new food.
        if (given) {
          std::string refused = PutPortion(TakePortion(given->amount, given->measure, *chosen), entry);
          if (!refused.empty()) message = std::move(refused);
        }
        food = chosen;
      }
    } else if (key == "2" || key == "3" || key == "4") {
      if (food == nullptr) {
        message = "Choose its food first (1).";
      } else if (key != "4") {
        // The amount or the measure anew, the other as it stands (as given,
        // for a weight); taken as an entry takes them.
        std::string amount = given ? given->amount : entry.amount;
        std::string measure = given ? given->measure : entry.measure;
        if (key == "2") {
          amount = AskAmount(heading);
          if (AmountHoldsMeasure(amount)) {
            measure.clear();
          } else if (measure.empty()) {
            measure = AskMeasure(heading, *food);
          }
        } else {
          measure = AskMeasure(heading, *food);
        }
        message = PutPortion(TakePortion(amount, measure, *food), entry);
      } else {
        message = AskDescription(heading, *food, entry);
      }
    } else if (key == "Y" || key == "y") {
      if (food == nullptr) {
        message = "Choose its food first (1): an entry of no food cannot be counted.";
      } else if (!preview->finite) {
        message = "This counts as more than a total can hold; change its amount or measure.";
      } else if (!food->by_volume && !suite::IsServingMeasure(entry.measure)) {
        message = NoCupWeight(*food, "100") + ": change its amount or measure.";
      } else if ((*entries)[static_cast<size_t>(number - 1)] == entry) {
        return "Entry " + std::to_string(number) + " is as it was.";
      } else {
        (*entries)[static_cast<size_t>(number - 1)] = std::move(entry);
        Changed();
        return "Entry " + std::to_string(number) + " of " + Where() + " is changed.";
      }
    } else {
      return "Entry " + std::to_string(number) + " is left as it was.";
    }
  }
}

const Food* RecordDialogue::ChooseFood(const std::string& heading) {
  std::string message;
  for (;;) {
    const std::string typed =
        AskLine({heading}, message, "Type words of the food's name, or its code (nothing to go back)");
    // A code picks its food at once.
    if (const std::string code(rt::Trimmed(typed)); AllDigits(code)) {
      std::string why;
      if (const Food* food = foods_.Find(code, &why)) return food;
      message = "There is no food " + code + ": " + why + ".";
      continue;
    }
    const std::vector<std::string> words = SearchWords({typed});
    if (words.empty()) return nullptr;
    const std::vector<const Food*> found = FindFoods(foods_.All(), words);
    if (found.empty()) {
      message = "No food's name holds every one of the words \"" + typed + "\".";
      continue;
    }
    const size_t shown = std::min<size_t>(found.size(), kListedFoods);
    std::vector<std::string> lines = {"Foods whose names hold \"" + typed + "\":", ""};
    for (size_t i = 0; i < shown; ++i) {
      const Food& food = *found[i];
      lines.push_back(Right(std::to_string(i + 1), 2) + "  " + Padded(food.Name(), 35) + "  " +
                      Padded(food.Serving(), 12) + "  " + Right(food.Grams(), 5) + " g  " +
                      (food.by_volume ? "by volume" : "in servings"));
    }
    std::string pick_message;
    if (found.size() > shown) {
      pick_message = Plural(found.size(), "food holds", "foods hold") +
                     " these words; the first 15 are shown.  More words show fewer.";
    }
    for (;;) {
      const std::string pick =
          AskLine(lines, pick_message, "Which food (its number, nothing to search again)");
      int number = 0;
      if (IsBlank(pick)) break;
      if (WholeNumber(pick, 1, static_cast<int>(shown), &number)) return found[number - 1];
      pick_message = "There is no food " + pick + " in the list: type a number from 1 to " +
                     std::to_string(shown) + ".";
    }
    message.clear();
  }
}

void RecordDialogue::AskPortion(const std::string& heading, const Food& food, Entry& entry) {
  std::string message;
  for (;;) {
    const std::string amount = AskAmount(heading, message);
    // An amount typed with its measure ("100 g", "2 cups") needs no other.
    const std::string measure = AmountHoldsMeasure(amount) ? "" : AskMeasure(heading, food);
    message = PutPortion(TakePortion(amount, measure, food), entry);
    if (message.empty()) return;
  }
}

std::string RecordDialogue::AskAmount(const std::string& heading, std::string message) {
  for (;;) {
    std::string amount =
        AskLine({heading}, message, "How much (1, 1.5, 1/2, 2 cups, 1 tbsp, or a weight: 100 g)");
    while (!amount.empty() && amount.back() == ' ') amount.pop_back();
    if (AmountHoldsMeasure(amount)) return amount;
    std::string problem;
    if (const std::optional<std::string> number = ReadNumber(amount, &problem)) {
      problem = AmountProblem(*number);
      if (problem.empty()) return amount;
    } else {
      problem = Quoted(amount) + problem;
    }
    message = "The amount " + problem + ".";
  }
}

std::string RecordDialogue::AskMeasure(const std::string& heading, const Food& food) {
  rt::Screen& screen = rt_.screen;
  std::string message;
  for (;;) {
    screen.ClearScreen();
    PrintWrapped(screen, heading);
    screen.PrintLine("");
    screen.PrintLine("Which measure is the amount in?");
    screen.PrintLine("");
    const std::string serving = "a standard serving (" + std::string(food.Serving()) + ", " +
                                std::string(food.Grams()) + " g)";
    screen.PrintLine(" 1  a teaspoon                 5  a gram (a 226.8th of a cup)");
    screen.PrintLine(" 2  a tablespoon               6  " + serving);
    screen.PrintLine(" 3  a cup                      7  a single item as sold");
    screen.PrintLine(" 4  an ounce (an 8th of a cup) 8  grams (g), a weight");
    screen.PrintLine("                               9  ounces (oz), a weight");
    screen.PrintLine("");
    if (!food.by_volume) {
      screen.PrintLine("This food has no cup weight: give a weight (8, 9) or servings (6, 7).");
      screen.PrintLine("");
    }
    if (!message.empty()) {
      PrintWrapped(screen, message);
      screen.PrintLine("");
    }
    screen.PrintLine("Press the number of the measure.");
    const std::string key = rt_.keyboard.ReadKey(screen);
    const char c = key.size() == 1 ? key[0] : '\x1b';
    if (c == '8') return "g";
    if (c == '9') return "oz";
    if (c < '1' || c > '7') {
      message = "Press a number from 1 to 9.";
      continue;
    }
    if (c <= '5' && !food.by_volume) {
      message = NoCupWeight(food, "100") + ".";
      continue;
    }
    return std::string(kNamedMeasures[static_cast<size_t>(c - '1')]);
  }
}

std::string RecordDialogue::AskDescription(const std::string& heading, const Food& food,
                                           Entry& entry) {
  std::string message;
  for (;;) {
    std::string description =
        AskLine({heading}, message, "Description (nothing for the food's name)");
    while (!description.empty() && description.back() == ' ') description.pop_back();
    if (description.empty()) {
      entry.description = food.Name();
      entry.commas = false;
      return "";
    }
    TakenDescription taken = TakeDescription(description, entry.given.size() < kGivenWidth);
    if (taken.problem.empty()) {
      entry.description = std::move(taken.text);
      entry.commas = taken.commas;
      return taken.replaced ? CommaNote(taken.commas) : "";
    }
    message = "The description " + taken.problem + ".";
  }
}

}  // namespace dietrecord
