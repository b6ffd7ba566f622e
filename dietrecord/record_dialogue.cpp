#include "dietrecord/record_dialogue.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "dietrecord/record_dialogue_text.h"
#include "dietrecord/record_listing.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/base/cleanup.h"
#include "runtime/base/failure.h"
#include "suite/colour_setting.h"
#include "suite/data_commit.h"
#include "suite/nutrients.h"
#include "suite/suite_directory.h"
#include "suite/user_number.h"

namespace dietrecord {

using namespace dialogue_text;

namespace {

// The rows of the meal's screen.
constexpr int kEntryRows = 15;  // rows 3 to 17
constexpr int kMenuRow = 19;
constexpr int kMessageRow = 22;  // and 23
constexpr int kPromptRow = 24;

// "2 changes to the diet record were not saved".
std::string NotSaved(int changes) {
  return Plural(static_cast<size_t>(changes), "change", "changes") + " to the diet record " +
         (changes == 1 ? "was" : "were") + " not saved";
}

}  // namespace

std::vector<std::string> RowsOf(const std::string& line) {
  if (line.size() <= static_cast<size_t>(rt::Screen::kCols)) return {line};
  return WrapWords(line, rt::Screen::kCols);
}

void PrintWrapped(rt::Screen& screen, const std::string& line) {
  for (const std::string& row : RowsOf(line)) screen.PrintLine(row);
}

RecordDialogue::RecordDialogue(rt::Runtime& runtime, std::string user)
    : rt_(runtime), user_(std::move(user)), foods_(runtime.files) {}

RecordDialogue::~RecordDialogue() {
  rt::AskOnInterrupt(false);
  rt::SetEndingNotice("");
}

void RecordDialogue::Load() {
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
  suite::ApplyColourSetting(rt_.files, screen);
  screen.ClearScreen();
  user_ = suite::UserOfRun(rt_.files, user_, [&screen] { screen.PrintLine(suite::kImpossibleNumber); });
  // As every program of the suite that writes MORVADEX, a start finishes
  // what a stopped replacement left, and reads the record under the lock.
  const std::optional<Diet> loaded = LoadDietGuarded(rt_.files, user_, wait);
  on_file_ = loaded.has_value();
  if (loaded) saved_ = *loaded;
  diet_ = saved_;
  // A new record starts with its first day.
  if (diet_.days == 0) diet_.days = 1;
  unchanged_ = diet_;
}

void RecordDialogue::Run() {
  Load();
  std::string message = on_file_ ? "" : "User " + user_ + " has no diet record yet; day 1 is ready.";
  try {
    for (;;) {
      ShowMeal(message);
      message.clear();
      bool interrupted = false;
      try {
        const std::string key = rt_.keyboard.ReadKey(rt_.screen);
        message = Choose(key.size() == 1 ? key[0] : '\x1b');
      } catch (const rt::Interrupted&) {
        interrupted = true;
      }
      // Ctrl-C, at whatever question: what was being typed is given up, the
      // changes made so far are not. Ctrl-C again at a question of a save
      // asked from there asks again.
      while (interrupted) {
        interrupted = false;
        try {
          message = Leave();
        } catch (const rt::Interrupted&) {
          interrupted = true;
        }
      }
    }
  } catch (const rt::Failure& failure) {
    // The keys ended, or a file operation failed: the saved record is as
    // it was, and the report says what is lost.
    if (changes_ == 0) throw;
    throw rt::Failure(failure.action(), failure.dos_path(),
                      failure.cause() + "; " + NotSaved(changes_) + ", the saved record is as it was",
                      failure.status());
  }
}

std::string RecordDialogue::Choose(char key) {
  switch (key) {
    case '1':
      if (diet_.meals[day_][meal_].size() >= kMaxMealEntries) {
        return Where() + " holds 15 entries, as many as a meal holds.";
      }
      return AddEntry();
    case '2':
      return DeleteEntry();
    case '3':
      return ChooseDay();
    case '4':
      return ChooseMeal();
    case '5':
      return Save();
    case '6':
      return Leave();
    case '7':
      return ChangeEntry();
    case '8':
      return MoveEntry();
    case '9':
      return DaysMenu();
    case '0':
      return CopyMeal();
    case 'L':
    case 'l':
      ShowListing();
      return "";
    default:
      return "Press a number from 0 to 9, or L.";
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
  screen.PrintLine(ListingHeading());
  const RecordListing listing = ListRecord(diet_, foods_);
  const ListedDay& day = listing.days[static_cast<size_t>(day_ - 1)];
  const auto meal = std::find_if(day.meals.begin(), day.meals.end(),
                                 [this](const ListedMeal& m) { return m.meal == meal_; });
  if (meal == day.meals.end()) {
    screen.PrintLine("Nothing is recorded at " + Where() + ".");
  } else {
    std::vector<std::string> rows;
    for (size_t e = 0; e < meal->entries.size(); ++e) {
      for (std::string& row : EntryRows(meal->entries[e], e + 1, true)) rows.push_back(std::move(row));
    }
    const bool all = rows.size() <= static_cast<size_t>(kEntryRows);
    if (!all) rows.resize(kEntryRows);
    for (const std::string& row : rows) screen.PrintLine(row);
    screen.Locate(3 + kEntryRows, 1);
    screen.PrintLine(TotalRow(std::string(all ? "    In all: " : "    (L lists them all) ") +
                                  Plural(meal->entries.size(), "entry", "entries"),
                              meal->grams, meal->kcal));
  }
  screen.Locate(kMenuRow, 1);
  screen.PrintLine("1 Add an entry      2 Delete an entry     3 Another day       4 Another meal");
  screen.PrintLine("5 Save the record   6 Leave               7 Change an entry   8 Move an entry");
  screen.PrintLine("9 Insert, delete or copy a day            0 Copy this meal    L List the record");
  screen.Locate(kMessageRow, 1);
  std::vector<std::string> told = message.empty() ? std::vector<std::string>() : RowsOf(message);
  if (told.empty() && changes_ > 0) told = {"The record has changes that are not saved."};
  if (told.size() > 2) told.resize(2);
  for (const std::string& row : told) screen.PrintLine(row);
  // The cursor waits after the prompt, on the last row of a terminal of 24.
  screen.Locate(kPromptRow, 1);
  screen.PrintText("Press the number of what you want to do.");
}

std::string RecordDialogue::AskLine(const std::vector<std::string>& lines,
                                    const std::string& message, std::string_view prompt) {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  for (const std::string& line : lines) PrintWrapped(screen, line);
  screen.PrintLine("");
  if (!message.empty()) {
    PrintWrapped(screen, message);
    screen.PrintLine("");
  }
  return rt::InputLine(screen, rt_.keyboard, prompt);
}

bool RecordDialogue::ConfirmY() {
  const std::string key = rt_.keyboard.ReadKey(rt_.screen);
  return key == "Y" || key == "y";
}

void RecordDialogue::Changed() {
  changes_ = diet_ == unchanged_ ? 0 : changes_ + 1;
  TellUnsaved();
}

void RecordDialogue::TellUnsaved() {
  // A signal that ends the run tells what it loses; Ctrl-C at a terminal
  // asks instead, as long as there is something to lose.
  rt::SetEndingNotice(changes_ > 0 ? "dietrecord: " + NotSaved(changes_) +
                                         "; the saved record is as it was.\n"
                                   : "");
  rt::AskOnInterrupt(changes_ > 0 && rt_.keyboard.Interactive());
}

std::string RecordDialogue::Save() {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  const auto wait = [&screen] {
    screen.PrintLine(suite::kWaitingForDataDirectory);
    screen.Sync();
  };
  // The record on file as this run last knew it; another program may have
  // replaced it since. The question about that is asked with the lock given
  // back, so that the others are not kept waiting for the answer; the
  // record is then read again, and replaced only when it is still the one
  // the answer was about.
  std::optional<Diet> known = on_file_ ? std::optional<Diet>(saved_) : std::nullopt;
  for (;;) {
    suite::GuardDataDirectory(rt_.files.file_set(), wait);
    const std::optional<Diet> now = LoadDiet(rt_.files, user_);
    if (now == known) break;
    rt_.files.file_set().ReleaseGuard();
    screen.ClearScreen();
    screen.PrintLine("The diet record was changed by another program after it was read here.");
    screen.PrintLine("Press Y to replace it with the one shown here, any other key to keep it.");
    if (!ConfirmY()) return "Nothing was saved; the record on file is the other program's.";
    known = now;
    screen.ClearScreen();
  }
  SaveDiet(rt_.files, user_, diet_);
  saved_ = diet_;
  unchanged_ = diet_;
  on_file_ = true;
  changes_ = 0;
  ever_saved_ = true;
  TellUnsaved();
  return "The diet record is saved: " + Plural(static_cast<size_t>(diet_.days), "day", "days") +
         ", " + Plural(static_cast<size_t>(EntryCount(diet_)), "entry", "entries") + ".";
}

std::string RecordDialogue::Leave() {
  if (changes_ == 0) End();
  rt::Screen& screen = rt_.screen;
  for (;;) {
    screen.ClearScreen();
    PrintWrapped(screen, "The record has " + Plural(static_cast<size_t>(changes_), "change", "changes") +
                     (changes_ == 1 ? " that is" : " that are") + " not saved.");
    screen.PrintLine("");
    screen.PrintLine("Press S to save the record and leave, L to leave without saving it,");
    screen.PrintLine("any other key to go on.");
    std::string key;
    try {
      key = rt_.keyboard.ReadKey(screen);
    } catch (const rt::Interrupted&) {
      continue;  // Ctrl-C again: the same question
    }
    if (key == "S" || key == "s") {
      std::string message = Save();
      if (changes_ == 0) End();
      return message;
    }
    if (key == "L" || key == "l") End();
    return "";
  }
}

void RecordDialogue::End() {
  rt::Screen& screen = rt_.screen;
  screen.ClearScreen();
  if (changes_ > 0) {
    PrintWrapped(screen, "The diet record was left as it was; " +
                     Plural(static_cast<size_t>(changes_), "change", "changes") +
                     (changes_ == 1 ? " was" : " were") + " not saved.");
  } else {
    screen.PrintLine(ever_saved_ ? "The diet record has been saved."
                                 : "The diet record was left as it was.");
  }
  changes_ = 0;
  TellUnsaved();
  rt::EndProgram(0);
}

}  // namespace dietrecord
