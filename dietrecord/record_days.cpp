// The dialogue's days and meals: going to another, entries deleted and
// moved, days inserted, deleted and copied, meals copied, and the whole
// record's listing on the screen.

#include <algorithm>
#include <string_view>
#include <vector>

#include "dietrecord/entry_rules.h"
#include "dietrecord/record_dialogue.h"
#include "dietrecord/record_dialogue_text.h"
#include "dietrecord/record_listing.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "suite/nutrients.h"

namespace dietrecord {

using namespace dialogue_text;

namespace {

std::string MealName(int meal) { return std::string(suite::kMealNames[meal]); }

size_t EntriesOfDay(const Diet& diet, int day) {
  size_t entries = 0;
  for (int m = 1; m <= 6; ++m) entries += diet.meals[day][m].size();
  return entries;
}

// Where the later days went: "; days 3 to 4 are now days 4 to 5".
std::string DaysMoved(int first, int last, int by) {
  if (first > last) return "";
  return "; " + DaysText(first, last) + (first == last ? " is now " : " are now ") +
         DaysText(first + by, last + by);
}

}  // namespace

int RecordDialogue::AskEntryNumber(const std::string& what) {
  const std::vector<Entry>& entries = diet_.meals[day_][meal_];
  if (entries.empty()) return 0;
  std::string message;
  for (;;) {
    const std::string typed =
        AskLine({what + " an entry of " + Where() + "."}, message,
                "Which entry (1 to " + std::to_string(entries.size()) + ", nothing to go back)");
    int number = 0;
    if (IsBlank(typed)) return 0;
    if (WholeNumber(typed, 1, static_cast<int>(entries.size()), &number)) return number;
    message = "There is no entry " + typed + " at " + Where() + ".";
  }
}

int RecordDialogue::AskDay(const std::vector<std::string>& lines, const std::string& prompt,
                           int highest) {
  std::string message;
  for (;;) {
    const std::string typed = AskLine(lines, message, prompt);
    int day = 0;
    if (IsBlank(typed)) return 0;
    if (WholeNumber(typed, 1, highest, &day)) return day;
    message = "There is no day " + typed + ": type a number from 1 to " + std::to_string(highest) + ".";
  }
}

int RecordDialogue::AskMeal(const std::vector<std::string>& lines, int none) {
  std::vector<std::string> shown = lines;
  shown.push_back("The meals: BFST (breakfast), LUNCH, SUPPER, MORSNK (morning snack),");
  shown.push_back("AFTSNK (afternoon snack), EVESNK (evening snack).");
  std::string message;
  for (;;) {
    const std::string typed =
        AskLine(shown, message, none == 0 ? "Which meal" : "Which meal (nothing for " + MealName(none) + ")");
    if (IsBlank(typed)) return none;
    if (const int meal = MealOfName(typed); meal != 0) return meal;
    message = "There is no meal named \"" + typed + "\".";
  }
}

std::string RecordDialogue::DeleteEntry() {
  std::vector<Entry>& entries = diet_.meals[day_][meal_];
  if (entries.empty()) return "Nothing is recorded at " + Where() + ".";
  const int number = AskEntryNumber("Delete");
  if (number == 0) return "";
  rt::Screen& screen = rt_.screen;
  PrintWrapped(screen, "Delete entry " + std::to_string(number) + ", " +
                   entries[static_cast<size_t>(number - 1)].description + "?");
  PrintWrapped(screen, "Press Y to delete it, any other key to keep it.");
  if (!ConfirmY()) return "The entry is kept.";
  entries.erase(entries.begin() + (number - 1));
  Changed();
  return "Entry " + std::to_string(number) + " is deleted.";
}

std::string RecordDialogue::MoveEntry() {
  if (diet_.meals[day_][meal_].empty()) return "Nothing is recorded at " + Where() + ".";
  const int number = AskEntryNumber("Move");
  if (number == 0) return "";
  const std::vector<std::string> lines = {"Move entry " + std::to_string(number) + " of " + Where() + "."};
  int day = AskDay(lines, "To which day (1 to " + std::to_string(diet_.days) + ", nothing for this day)",
                   diet_.days);
  if (day == 0) day = day_;
  const int meal = AskMeal(lines, meal_);
  if (day == day_ && meal == meal_) return "Entry " + std::to_string(number) + " stays where it is.";
  const std::string there = MealName(meal) + " of day " + std::to_string(day);
  std::vector<Entry>& to = diet_.meals[day][meal];
  if (to.size() >= kMaxMealEntries) return there + " holds 15 entries, as many as a meal holds.";
  std::vector<Entry>& from = diet_.meals[day_][meal_];
  to.push_back(std::move(from[static_cast<size_t>(number - 1)]));
  from.erase(from.begin() + (number - 1));
  Changed();
  return "Entry " + std::to_string(number) + " of " + Where() + " is now entry " +
         std::to_string(to.size()) + " of " + there + ".";
}

std::string RecordDialogue::ChooseDay() {
  const int highest = std::min(diet_.days + 1, kMaxDays);
  const int day = AskDay(
      {"The record holds " + Plural(static_cast<size_t>(diet_.days), "day", "days") +
       (highest > diet_.days ? "; day " + std::to_string(highest) + " starts a new one." : ".")},
      "Which day (1 to " + std::to_string(highest) + ")", highest);
  if (day == 0) return "";
  day_ = day;
  if (day > diet_.days) {
    diet_.days = day;
    meal_ = 1;  // a new day opens at breakfast
    Changed();
    return "Day " + std::to_string(day) + " is new; a day with nothing eaten counts in the averages too.";
  }
  return "";
}

std::string RecordDialogue::ChooseMeal() {
  const int meal = AskMeal({}, 0);
  if (meal != 0) meal_ = meal;
  return "";
}

std::string RecordDialogue::DaysMenu() {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  PrintWrapped(screen, "The record holds " + Plural(static_cast<size_t>(diet_.days), "day", "days") + ".");
  PrintWrapped(screen, "");
  PrintWrapped(screen, " 1  Insert a new day before a day, or after the last");
  PrintWrapped(screen, " 2  Delete a day and its entries");
  PrintWrapped(screen, " 3  Copy a day onto another");
  PrintWrapped(screen, "");
  PrintWrapped(screen, "Press the number of what you want to do, any other key to go back.");
  const std::string key = rt_.keyboard.ReadKey(screen);
  if (key == "1") return InsertDay();
  if (key == "2") return DeleteDay();
  if (key == "3") return CopyDay();
  return "";
}

std::string RecordDialogue::InsertDay() {
  if (diet_.days >= kMaxDays) return "The record holds 10 days, as many as it can.";
  const int last = diet_.days;
  const int day = AskDay({"The record holds " + Plural(static_cast<size_t>(last), "day", "days") + "."},
                         "Insert a new day before which day (1 to " + std::to_string(last + 1) + "; " +
                             std::to_string(last + 1) + " adds one at the end)",
                         last + 1);
  if (day == 0) return "";
  for (int d = last; d >= day; --d) diet_.meals[d + 1] = std::move(diet_.meals[d]);
  diet_.meals[day] = {};
  diet_.days = last + 1;
  day_ = day;
  meal_ = 1;  // a new day opens at breakfast
  Changed();
  return "Day " + std::to_string(day) + " is new" + DaysMoved(day, last, 1) + ".";
}

std::string RecordDialogue::DeleteDay() {
  if (diet_.days <= 1) return "The record holds one day; it keeps at least one.";
  const int last = diet_.days;
  const int day = AskDay({"The record holds " + Plural(static_cast<size_t>(last), "day", "days") + "."},
                         "Delete which day (1 to " + std::to_string(last) + ", nothing to keep them all)",
                         last);
  if (day == 0) return "";
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  // An empty day is still a recorded day (it counts in the averages), so
  // its deletion is asked too.
  const size_t entries = EntriesOfDay(diet_, day);
  PrintWrapped(screen, "Press Y to delete day " + std::to_string(day) +
                           (entries == 0 ? ", which holds nothing"
                                         : " and its " + Plural(entries, "entry", "entries")) +
                           ", any other key to keep it.");
  if (!ConfirmY()) return "Day " + std::to_string(day) + " is kept.";
  for (int d = day; d < last; ++d) diet_.meals[d] = std::move(diet_.meals[d + 1]);
  diet_.meals[last] = {};
  diet_.days = last - 1;
  if (day_ > day) --day_;
  day_ = std::min(day_, diet_.days);
  Changed();
  return "Day " + std::to_string(day) + " is deleted" + DaysMoved(day + 1, last, -1) + ".";
}

std::string RecordDialogue::CopyDay() {
  const int last = diet_.days;
  const int highest = std::min(last + 1, kMaxDays);
  const std::vector<std::string> lines = {"The record holds " +
                                          Plural(static_cast<size_t>(last), "day", "days") + "."};
  int from = AskDay(lines, "Copy which day (1 to " + std::to_string(last) + ", nothing for day " +
                               std::to_string(day_) + ")",
                    last);
  if (from == 0) from = day_;
  const int onto = AskDay(lines,
                          "Copy day " + std::to_string(from) + " onto which day (1 to " +
                              std::to_string(highest) + (highest > last ? ", " + std::to_string(highest) + " a new one" : "") +
                              "; nothing to go back)",
                          highest);
  if (onto == 0) return "";
  if (onto == from) return "Day " + std::to_string(from) + " is not copied onto itself.";
  if (onto <= last && EntriesOfDay(diet_, onto) > 0) {
    rt::Screen& screen = rt_.screen;
    screen.ClearScreen();
    PrintWrapped(screen, "Day " + std::to_string(onto) + " holds " +
                     Plural(EntriesOfDay(diet_, onto), "entry", "entries") + ".");
    PrintWrapped(screen, "Press Y to replace them with those of day " + std::to_string(from) +
                     ", any other key to keep them.");
    if (!ConfirmY()) return "Day " + std::to_string(onto) + " is kept.";
  }
  diet_.meals[onto] = diet_.meals[from];
  diet_.days = std::max(diet_.days, onto);
  Changed();
  return "Day " + std::to_string(from) + " is copied onto day " + std::to_string(onto) + ": " +
         Plural(EntriesOfDay(diet_, onto), "entry", "entries") + ".";
}

std::string RecordDialogue::CopyMeal() {
  const std::vector<Entry> entries = diet_.meals[day_][meal_];
  if (entries.empty()) return "Nothing is recorded at " + Where() + " to copy.";
  const std::vector<std::string> lines = {"Copy " + Where() + " (" +
                                          Plural(entries.size(), "entry", "entries") + ") onto another."};
  std::vector<int> days;
  std::string message;
  for (;;) {
    const std::string typed = AskLine(
        lines, message,
        "Onto which day (1 to " + std::to_string(diet_.days) + ", A for every other day, nothing to go back)");
    int day = 0;
    if (IsBlank(typed)) return "";
    if (typed == "A" || typed == "a") {
      for (int d = 1; d <= diet_.days; ++d) {
        if (d != day_) days.push_back(d);
      }
      break;
    }
    if (WholeNumber(typed, 1, diet_.days, &day)) {
      days.push_back(day);
      break;
    }
    message = "There is no day " + typed + ": type a number from 1 to " + std::to_string(diet_.days) +
              ", or A.";
  }
  const int meal = AskMeal(lines, meal_);
  days.erase(std::remove_if(days.begin(), days.end(), [&](int d) { return d == day_ && meal == meal_; }),
             days.end());
  if (days.empty()) return Where() + " is not copied onto itself.";
  const std::string onto = MealName(meal) + " of " +
                           (days.size() == 1 ? "day " + std::to_string(days[0])
                                             : "every other day");
  size_t replaced = 0;
  for (const int d : days) replaced += diet_.meals[d][meal].size();
  if (replaced > 0) {
    rt::Screen& screen = rt_.screen;
    screen.ClearScreen();
    PrintWrapped(screen, onto + " holds " + Plural(replaced, "entry", "entries") + " in all.");
    PrintWrapped(screen, "Press Y to replace them with those of " + Where() + ", any other key to keep them.");
    if (!ConfirmY()) return "Nothing is copied.";
  }
  for (const int d : days) diet_.meals[d][meal] = entries;
  Changed();
  return Where() + " is copied onto " + onto + ".";
}

void RecordDialogue::ShowListing() {
  const std::vector<std::string> lines = ListingLines(ListRecord(diet_, foods_), user_);
  constexpr int kRows = 22;
  const int count = static_cast<int>(lines.size());
  const int last_top = std::max(0, count - kRows);
  int top = 0;
  rt::Screen& screen = rt_.screen;
  for (;;) {
    screen.ClearScreen();
    for (int row = 0; row < kRows && top + row < count; ++row) PrintWrapped(screen, lines[top + row]);
    screen.Locate(24, 1);
    PrintWrapped(screen, "Lines " + std::to_string(top + 1) + " to " + std::to_string(std::min(top + kRows, count)) +
                     " of " + std::to_string(count) +
                     ".  Arrows, PgUp, PgDn, Home, End move; other keys go back.");
    const std::string key = rt_.keyboard.ReadKey(screen);
    if (key == rt::kKeyUp) {
      top = std::max(0, top - 1);
    } else if (key == rt::kKeyDown) {
      top = std::min(last_top, top + 1);
    } else if (key == rt::kKeyPageUp) {
      top = std::max(0, top - (kRows - 1));
    } else if (key == rt::kKeyPageDown || key == " ") {
      top = std::min(last_top, top + (kRows - 1));
    } else if (key == rt::kKeyHome) {
      top = 0;
    } else if (key == rt::kKeyEnd) {
      top = last_top;
    } else {
      return;
    }
  }
}

}  // namespace dietrecord
