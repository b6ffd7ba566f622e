#pragma once
// The dialogue of the diet record on the suite's screen: a day and a meal
// chosen, their entries shown, entries added (words of the food's name, the
// amount, the measure, each entry shown as the analysis will count it) and
// deleted, the record saved all or none, and leaving, with a question when
// there are unsaved changes. Every answer is one key or one typed line, so
// the dialogue runs on scripted keys as the other programs do.

#include <string>

#include "dietrecord/diet.h"
#include "dietrecord/food_book.h"
#include "runtime/program/program.h"

namespace dietrecord {

class RecordDialogue {
 public:
  // `user`: the user number to record for; empty for the one of tempstor\ssn.
  RecordDialogue(rt::Runtime& runtime, std::string user);

  // The whole dialogue; it ends through rt::EndProgram (the user leaves) or
  // a Failure (a file operation, the end of the keys; status 2 for an
  // impossible user number or a record beyond the tables).
  void Run();

 private:
  void ShowMeal(const std::string& message);
  void AddEntry();
  // The food chosen from the matches of typed words; nullptr to go back.
  const Food* ChooseFood();
  std::string AskAmount(const std::string& heading);
  // The measure's text; empty to go back.
  std::string AskMeasure(const std::string& heading, const Food& food);
  std::string AskDescription(const std::string& heading, const Food& food);
  std::string DeleteEntry();
  std::string ChooseDay();
  std::string ChooseMeal();
  std::string RemoveLastDay();
  std::string Save();
  // True when the user confirms leaving.
  bool Leave();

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
  Diet saved_;     // the record as the files hold it, as far as this run knows
  bool on_file_ = false;  // the user has a record on file
  bool changed_ = false;
  bool ever_saved_ = false;
  int day_ = 1;
  int meal_ = 1;
};

}  // namespace dietrecord
