#pragma once
// The dialogue of the diet record on the suite's screen: a day and a meal
// chosen, their entries shown with the grams and energy they count, entries
// added (words of the food's name or its code, the amount, the measure, each
// entry shown as the analysis will count it), changed in place, moved and
// deleted; days inserted, deleted and copied, meals copied; the whole record
// listed and scrolled; the record saved all or none, and leaving.
//
// Nothing is lost by a key: leaving, or Ctrl-C at a terminal, with changes
// that are not saved asks whether to save them, leave without them or go
// on; where nobody can be asked (a hang-up, a signal, scripted keys that
// end) the saved record stays as it was and the count of changes not saved
// is told on standard error. The data directory's lock is never held while
// the dialogue waits for a key.
//
// Every answer is one key or one typed line, so the dialogue runs on
// scripted keys as the other programs do.
//
// The member functions are spread over three files: record_dialogue.cpp
// (the menu, saving and leaving), record_entry_form.cpp (adding and
// changing an entry) and record_days.cpp (days, meals, moves, copies and the
// listing's screen).

#include <string>
#include <vector>

#include "dietrecord/diet.h"
#include "dietrecord/food_book.h"
#include "runtime/program/program.h"

namespace dietrecord {

class RecordDialogue {
 public:
  // `user`: the user number to record for; empty for the one of tempstor\ssn.
  RecordDialogue(rt::Runtime& runtime, std::string user);
  ~RecordDialogue();
  RecordDialogue(const RecordDialogue&) = delete;
  RecordDialogue& operator=(const RecordDialogue&) = delete;

  // The whole dialogue; it ends through rt::EndProgram (the user leaves) or
  // a Failure (a file operation, the end of the keys, then with the count of
  // changes not saved; status 2 for an impossible user number or a record
  // beyond the tables).
  void Run();

 private:
  // record_dialogue.cpp
  void Load();
  // One choice of the menu; the message for the meal's screen.
  std::string Choose(char key);
  void ShowMeal(const std::string& message);
  std::string Save();
  // Leaving, or Ctrl-C: with unsaved changes, asks whether to save them, leave
  // without them or go on. Returns (the message of the meal's screen) only to
  // go on.
  std::string Leave();
  [[noreturn]] void End();
  // After every change of diet_: the count of changes since the record was
  // last as saved, 0 again whenever it is so.
  void Changed();
  void TellUnsaved();  // the notice a signal leaves, and whether Ctrl-C asks

  // record_entry_form.cpp
  std::string AddEntry();
  std::string ChangeEntry();
  // The food chosen from the matches of typed words or by its typed code;
  // nullptr to go back.
  const Food* ChooseFood(const std::string& heading);
  // The amount as typed: a number, a weight, or a number and a measure
  // ("2 cups"). `message` tells why the one before was refused.
  std::string AskAmount(const std::string& heading, std::string message = "");
  // The amount and, unless the amount holds its measure, the measure, into
  // the entry's texts as it stores them (TakePortion).
  void AskPortion(const std::string& heading, const Food& food, Entry& entry);
  // The measure's text; empty to go back.
  std::string AskMeasure(const std::string& heading, const Food& food);
  // Sets the entry's description (and its commas); returns the sentence
  // that tells of commas kept as semicolons, or nothing.
  std::string AskDescription(const std::string& heading, const Food& food, Entry& entry);
  // The entry as the analysis counts it, and Y to take it; false when it is
  // not taken (or cannot be); `note`, when there is one, above the question.
  bool ConfirmEntry(const std::string& heading, const Entry& entry, const Food& food,
                    const std::string& note, const std::string& question);

  // record_days.cpp
  std::string DeleteEntry();
  std::string MoveEntry();
  std::string ChooseDay();
  std::string ChooseMeal();
  std::string DaysMenu();
  std::string InsertDay();
  std::string DeleteDay();
  std::string CopyDay();
  std::string CopyMeal();
  void ShowListing();

  // Asks for the number of an entry of the meal in hand; 0 to go back.
  int AskEntryNumber(const std::string& what);
  // Asks for a day from 1 to `highest`; 0 to go back (nothing typed).
  int AskDay(const std::vector<std::string>& lines, const std::string& prompt, int highest);
  // Asks for a meal by name; `none` when nothing is typed.
  int AskMeal(const std::vector<std::string>& lines, int none);

  // The screen cleared with `lines` on it from row 1, then `message` (when
  // there is one) below a blank row, then the prompt, and the typed line.
  std::string AskLine(const std::vector<std::string>& lines, const std::string& message,
                      std::string_view prompt);
  // Reads one key: true for Y (or y).
  bool ConfirmY();
  std::string Where() const;  // "LUNCH of day 2"

  rt::Runtime& rt_;
  std::string user_;
  FoodBook foods_;
  Diet diet_;
  Diet saved_;      // the record as the files hold it, as far as this run knows
  Diet unchanged_;  // the record as it was when read or last saved
  bool on_file_ = false;  // the user has a record on file
  int changes_ = 0;       // changes made since diet_ was last unchanged_
  bool ever_saved_ = false;
  int day_ = 1;
  int meal_ = 1;
};

}  // namespace dietrecord
