#include "dietrecord/record_dialogue.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "dietrecord/entry_rules.h"
#include "dietrecord/food_search.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/base/failure.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/colour_setting.h"
#include "suite/data_commit.h"
#include "suite/nutrients.h"
#include "suite/suite_directory.h"
#include "suite/user_number.h"

namespace dietrecord {

namespace {

constexpr int kListedFoods = 15;

std::string Padded(std::string_view text, size_t width) {
  std::string padded(text.substr(0, width));
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

std::string Right(std::string_view text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + std::string(text)
                             : std::string(text);
}

std::string Plural(size_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

bool WholeNumber(std::string_view text, int lowest, int highest, int* value) {
  const std::optional<int> number = rt::DigitsValue(rt::Trimmed(text), 3);
  if (!number || *number < lowest || *number > highest) return false;
  *value = *number;
  return true;
}

}  // namespace

RecordDialogue::RecordDialogue(rt::Runtime& runtime, std::string user)
    : rt_(runtime), user_(std::move(user)), foods_(runtime.files) {}

void RecordDialogue::Run() {
  rt::Screen& screen = rt_.screen;
  const auto wait = [&screen] {
    screen.PrintLine(suite::kWaitingForDataDirectory);
    screen.Sync();
  };
  suite::RequireSuite(rt_.fs, rt_.root,
                      {.data_directory = true,
                       .food_database = true,
                       .colour_file = true,
                       .user_number_file = user_.empty()});
  // As every program of the suite that writes MORVADEX, a start finishes
  // what a stopped replacement left, and reads the record under the lock.
  suite::GuardDataDirectory(rt_.files, wait);
  suite::ApplyColourSetting(rt_.files, screen);
  screen.ClearScreen();
  user_ = suite::UserOfRun(rt_.files, user_, [&screen] { screen.PrintLine(suite::kImpossibleNumber); });
  const std::optional<Diet> loaded = LoadDiet(rt_.files, user_);
  rt_.files.ReleaseGuard();
  on_file_ = loaded.has_value();
  if (loaded) saved_ = *loaded;
  diet_ = saved_;
  // A new record starts with its first day.
  if (diet_.days == 0) diet_.days = 1;

  std::string message = on_file_ ? "" : "User " + user_ + " has no diet record yet; day 1 is ready.";
  for (;;) {
    ShowMeal(message);
    const std::string key = rt_.keyboard.ReadKey(screen);
    message.clear();
    switch (key[0]) {
      case '1':
        if (diet_.meals[day_][meal_].size() >= kMaxMealEntries) {
          message = Where() + " holds 15 entries, as many as a meal holds.";
        } else {
          AddEntry();
        }
        break;
      case '2':
        message = DeleteEntry();
        break;
      case '3':
        message = ChooseDay();
        break;
      case '4':
        message = ChooseMeal();
        break;
      case '5':
        message = Save();
        break;
      case '6':
        if (Leave()) {
          screen.ClearScreen();
          screen.PrintLine(ever_saved_ ? "The diet record has been saved."
                                       : "The diet record was left as it was.");
          rt::EndProgram(0);
        }
        break;
      case '7':
        message = RemoveLastDay();
        break;
      default:
        message = "Press a number from 1 to 7.";
        break;
    }
  }
}

std::string RecordDialogue::Where() const {
  return std::string(suite::kMealNames[meal_]) + " of day " + std::to_string(day_);
}

void RecordDialogue::ShowMeal(const std::string& message) {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  screen.PrintLine("Diet record of user " + user_ + ": day " + std::to_string(day_) + " of " +
                   std::to_string(diet_.days) + ", " + std::string(suite::kMealNames[meal_]));
  screen.Locate(3, 1);
  screen.PrintLine("NO. FOOD DESCRIPTION                          AMOUNT     MEASURE");
  const std::vector<Entry>& entries = diet_.meals[day_][meal_];
  if (entries.empty()) screen.PrintLine("Nothing is recorded at " + Where() + ".");
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    screen.PrintLine(Right(std::to_string(i + 1), 3) + " " + Padded(entry.description, 40) + " " +
                     Padded(entry.amount, 10) + " " + Padded(entry.measure, 24));
  }
  screen.Locate(20, 1);
  screen.PrintLine("1 Add an entry      2 Delete an entry     3 Another day      4 Another meal");
  screen.PrintLine("5 Save the record   6 Leave               7 Remove the last day");
  screen.Locate(23, 1);
  if (!message.empty()) {
    screen.PrintLine(message);
  } else if (changed_) {
    screen.PrintLine("The record has changes that are not saved.");
  }
  screen.Locate(24, 1);
  screen.PrintLine("Press the number of what you want to do.");
}

std::string RecordDialogue::AskLine(const std::vector<std::string>& lines,
                                    const std::string& message, std::string_view prompt) {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  for (const std::string& line : lines) screen.PrintLine(line);
  screen.PrintLine("");
  if (!message.empty()) {
    screen.PrintLine(message);
    screen.PrintLine("");
  }
  return rt::InputLine(screen, rt_.keyboard, prompt);
}

bool RecordDialogue::ConfirmY() {
  const std::string key = rt_.keyboard.ReadKey(rt_.screen);
  return key == "Y" || key == "y";
}

void RecordDialogue::AddEntry() {
  const Food* food = ChooseFood();
  if (food == nullptr) return;
  const std::string heading = "Day " + std::to_string(day_) + ", " +
                              std::string(suite::kMealNames[meal_]) + ": " +
                              std::string(food->Name());
  Entry entry;
  entry.code = food->code;
  entry.amount = AskAmount(heading);
  entry.measure = AskMeasure(heading, *food);
  entry.description = AskDescription(heading, *food);

  const EntryPreview preview = PreviewEntry(entry, *food, foods_.ratios());
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  screen.PrintLine("Day " + std::to_string(day_) + ", " + std::string(suite::kMealNames[meal_]) +
                   ": " + entry.description);
  screen.PrintLine("");
  screen.PrintLine(PortionLine(entry, *food, preview));
  screen.PrintLine("");
  if (!preview.finite) {
    screen.PrintLine("This counts as more than a total can hold; the entry is not taken.");
    screen.PrintLine("Press any key to go back.");
    rt_.keyboard.ReadKey(screen);
    return;
  }
  if (!preview.surprise.empty()) {
    std::string notice = preview.surprise;
    notice[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(notice[0])));
    screen.PrintLine(notice + ": this food is counted in servings, whatever its measure.");
    screen.PrintLine("");
  }
  screen.PrintLine("Press Y to take this entry, any other key to leave it.");
  if (!ConfirmY()) return;
  diet_.meals[day_][meal_].push_back(std::move(entry));
  changed_ = true;
}

const Food* RecordDialogue::ChooseFood() {
  const std::vector<std::string> heading = {"Add an entry to " + Where() + "."};
  std::string message;
  for (;;) {
    const std::string typed =
        AskLine(heading, message,
                "Type words of the food's name (nothing to go back)");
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
      if (pick.find_first_not_of(' ') == std::string::npos) break;
      if (WholeNumber(pick, 1, static_cast<int>(shown), &number)) return found[number - 1];
      pick_message = "There is no food " + pick + " in the list: type a number from 1 to " +
                     std::to_string(shown) + ".";
    }
    message.clear();
  }
}

std::string RecordDialogue::AskAmount(const std::string& heading) {
  std::string message;
  for (;;) {
    std::string amount = AskLine({heading}, message, "How much (a number such as 1, 1.5 or .5)");
    while (!amount.empty() && amount.back() == ' ') amount.pop_back();
    const std::string problem = AmountProblem(amount);
    if (problem.empty()) return amount;
    message = "The amount " + problem + ".";
  }
}

std::string RecordDialogue::AskMeasure(const std::string& heading, const Food& food) {
  rt::Screen& screen = rt_.screen;
  std::string message;
  for (;;) {
    screen.ClearScreen();
    screen.PrintLine(heading);
    screen.PrintLine("");
    screen.PrintLine("Which measure is the amount in?");
    screen.PrintLine("");
    const std::string serving = "a standard serving (" + std::string(food.Serving()) + ", " +
                                std::string(food.Grams()) + " g)";
    screen.PrintLine(" 1  a teaspoon                 5  a gram");
    screen.PrintLine(" 2  a tablespoon               6  " + serving);
    screen.PrintLine(" 3  a cup                      7  a single item as sold");
    screen.PrintLine(" 4  an ounce                   8  a number of grams");
    screen.PrintLine("");
    if (!food.by_volume) {
      screen.PrintLine("This food is counted in servings: every measure counts its amount in");
      screen.PrintLine("servings.");
      screen.PrintLine("");
    }
    if (!message.empty()) {
      screen.PrintLine(message);
      screen.PrintLine("");
    }
    screen.PrintLine("Press the number of the measure.");
    const std::string key = rt_.keyboard.ReadKey(screen);
    const char c = key[0];
    if (c >= '1' && c <= '7') return std::string(kNamedMeasures[static_cast<size_t>(c - '1')]);
    if (c != '8') {
      message = "Press a number from 1 to 8.";
      continue;
    }
    std::string grams_message;
    for (;;) {
      std::string grams = AskLine({heading}, grams_message, "How many grams");
      while (!grams.empty() && grams.back() == ' ') grams.pop_back();
      const bool number = !grams.empty() && NumberLength(grams) == grams.size();
      const std::string problem =
          number ? MeasureProblem(grams) : Quoted(grams) + " is not a number of at least 0";
      if (problem.empty()) return grams;
      grams_message = "The grams: " + problem + ".";
    }
  }
}

std::string RecordDialogue::AskDescription(const std::string& heading, const Food& food) {
  std::string message;
  for (;;) {
    std::string description =
        AskLine({heading}, message, "Description (nothing for the food's name)");
    while (!description.empty() && description.back() == ' ') description.pop_back();
    if (description.empty()) return std::string(food.Name());
    const std::string problem = DescriptionProblem(description);
    if (problem.empty()) return description;
    message = "The description " + problem + ".";
  }
}

std::string RecordDialogue::DeleteEntry() {
  std::vector<Entry>& entries = diet_.meals[day_][meal_];
  if (entries.empty()) return "Nothing is recorded at " + Where() + ".";
  std::string message;
  int number = 0;
  for (;;) {
    const std::string typed = AskLine(
        {"Delete an entry of " + Where() + "."}, message,
        "Which entry (1 to " + std::to_string(entries.size()) + ", nothing to keep them all)");
    if (typed.find_first_not_of(' ') == std::string::npos) return "";
    if (WholeNumber(typed, 1, static_cast<int>(entries.size()), &number)) break;
    message = "There is no entry " + typed + " at " + Where() + ".";
  }
  rt::Screen& screen = rt_.screen;
  screen.PrintLine("Delete entry " + std::to_string(number) + ", " +
                   entries[static_cast<size_t>(number - 1)].description + "?");
  screen.PrintLine("Press Y to delete it, any other key to keep it.");
  if (!ConfirmY()) return "The entry is kept.";
  entries.erase(entries.begin() + (number - 1));
  changed_ = true;
  return "Entry " + std::to_string(number) + " is deleted.";
}

std::string RecordDialogue::ChooseDay() {
  const int highest = std::min(diet_.days + 1, kMaxDays);
  std::string message;
  for (;;) {
    const std::string typed = AskLine(
        {"The record holds " + Plural(static_cast<size_t>(diet_.days), "day", "days") +
         (highest > diet_.days ? "; day " + std::to_string(highest) + " starts a new one." : ".")},
        message, "Which day (1 to " + std::to_string(highest) + ")");
    int day = 0;
    if (typed.find_first_not_of(' ') == std::string::npos) return "";
    if (!WholeNumber(typed, 1, highest, &day)) {
      message = "There is no day " + typed + ": type a number from 1 to " +
                std::to_string(highest) + ".";
      continue;
    }
    day_ = day;
    if (day > diet_.days) {
      diet_.days = day;
      changed_ = true;
      return "Day " + std::to_string(day) +
             " is new; a day with nothing eaten counts in the averages too.";
    }
    return "";
  }
}

std::string RecordDialogue::ChooseMeal() {
  std::string message;
  for (;;) {
    const std::string typed = AskLine(
        {"The meals: BFST (breakfast), LUNCH, SUPPER, MORSNK (morning snack),",
         "AFTSNK (afternoon snack), EVESNK (evening snack)."},
        message, "Which meal");
    if (typed.find_first_not_of(' ') == std::string::npos) return "";
    const int meal = MealOfName(typed);
    if (meal != 0) {
      meal_ = meal;
      return "";
    }
    message = "There is no meal named \"" + typed + "\".";
  }
}

std::string RecordDialogue::RemoveLastDay() {
  if (diet_.days <= 1) return "The record holds one day; it keeps at least one.";
  const int day = diet_.days;
  size_t entries = 0;
  for (int m = 1; m <= 6; ++m) entries += diet_.meals[day][m].size();
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  screen.PrintLine("Press Y to remove day " + std::to_string(day) + " and its " +
                   Plural(entries, "entry", "entries") + ", any other key to keep it.");
  if (!ConfirmY()) return "Day " + std::to_string(day) + " is kept.";
  for (int m = 1; m <= 6; ++m) diet_.meals[day][m].clear();
  diet_.days = day - 1;
  day_ = std::min(day_, diet_.days);
  changed_ = true;
  return "Day " + std::to_string(day) + " is removed.";
}

std::string RecordDialogue::Save() {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  suite::GuardDataDirectory(rt_.files, [&screen] {
    screen.PrintLine(suite::kWaitingForDataDirectory);
    screen.Sync();
  });
  // Another program may have replaced the record since it was read.
  const std::optional<Diet> now = LoadDiet(rt_.files, user_);
  if (now.has_value() != on_file_ || (now && *now != saved_)) {
    screen.PrintLine("The diet record was changed by another program after it was read here.");
    screen.PrintLine("Press Y to replace it with the one shown here, any other key to keep it.");
    if (!ConfirmY()) {
      rt_.files.ReleaseGuard();
      return "Nothing was saved; the record on file is the other program's.";
    }
  }
  SaveDiet(rt_.files, user_, diet_);
  saved_ = diet_;
  on_file_ = true;
  changed_ = false;
  ever_saved_ = true;
  return "The diet record is saved: " + Plural(static_cast<size_t>(diet_.days), "day", "days") +
         ", " + Plural(static_cast<size_t>(EntryCount(diet_)), "entry", "entries") + ".";
}

bool RecordDialogue::Leave() {
  if (!changed_) return true;
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  screen.PrintLine("The record has changes that are not saved.");
  screen.PrintLine("Press Y to leave without saving them, any other key to go back.");
  return ConfirmY();
}

}  // namespace dietrecord
