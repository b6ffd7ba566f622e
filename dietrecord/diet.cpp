#include "dietrecord/diet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/text/numbers.h"
#include "suite/data_commit.h"
#include "suite/diet_listing.h"
#include "suite/food_record.h"
#include "suite/nutrients.h"
#include "suite/user_number.h"

namespace dietrecord {

namespace {

constexpr auto kOutput = rt::Files::Mode::kOutput;

// A count as the refusal names it: its number text without the blank.
std::string CountText(float count) {
  if (!std::isfinite(count)) return "an endless number of";
  return rt::BareNumberText(count);
}

// Column 80's mark of an entry whose description's semicolons were commas:
// a character that no given weight ends with, and that ends a number where
// a reader of the code field would read on.
constexpr char kCommasMark = ';';

bool IsWholeCount(float count) { return count >= 0 && std::floor(count) == count; }

// Whether the data directory holds a commit record: a replacement decided
// and not yet finished.
bool CommitPending(rt::Files& files) {
  std::string record;
  rt::FileInfo info;
  return rt::ResolveDosPath(files.fs(), files.root(), std::string(suite::kDataDirectoryCommitRecord),
                            &record) == 0 &&
         files.fs().Stat(record, &info) == 0;
}

}  // namespace

int EntryCount(const Diet& diet) {
  int count = 0;
  for (int d = 1; d <= diet.days; ++d) {
    for (int m = 1; m <= 6; ++m) count += static_cast<int>(diet.meals[d][m].size());
  }
  return count;
}

std::string EntryText(const Entry& entry) {
  // Columns 1 to 100 are blanks but for the texts put into them.
  std::string text(100 + entry.measure.size(), ' ');
  text.replace(0, std::min<size_t>(entry.description.size(), 60), entry.description, 0, 60);
  const size_t code = std::min<size_t>(entry.code.size(), 3);
  text.replace(63 - code, code, entry.code, 0, code);
  text.replace(63, std::min<size_t>(entry.given.size(), 17), entry.given, 0, 17);
  // The mark of commas, where column 80 is free.
  if (entry.commas && entry.given.size() < 17 &&
      entry.description.find(';') != std::string::npos) {
    text[79] = kCommasMark;
  }
  text.replace(80, std::min<size_t>(entry.amount.size(), 20), entry.amount, 0, 20);
  text.replace(100, entry.measure.size(), entry.measure);
  return text;
}

Entry EntryOf(std::string_view diet_entry) {
  suite::DietListing listing;
  listing.current_entry = diet_entry;
  suite::SplitDietEntry(listing);
  Entry entry;
  entry.description = listing.shown_description;
  entry.code = suite::StripLeadingBlanks(suite::Columns(diet_entry, 61, 3));
  while (!entry.code.empty() && entry.code.back() == ' ') entry.code.pop_back();
  entry.given = suite::Columns(diet_entry, 64, 17);
  if (entry.given.size() == 17 && entry.given.back() == kCommasMark &&
      entry.description.find(';') != std::string::npos) {
    entry.commas = true;
    entry.given.pop_back();
  }
  while (!entry.given.empty() && entry.given.back() == ' ') entry.given.pop_back();
  entry.amount = listing.shown_amount;
  entry.measure = listing.shown_measure;
  return entry;
}

bool HasDiet(rt::Files& files, std::string_view user_ssn) {
  std::string host;
  if (rt::ResolveDosPath(files.fs(), files.root(), suite::UserFileStemOf(user_ssn) + "G", &host) !=
      0) {
    return false;
  }
  rt::FileInfo info;
  return files.fs().Stat(host, &info) == 0;
}

std::optional<Diet> LoadDiet(rt::Files& files, std::string_view user_ssn) {
  if (!HasDiet(files, user_ssn)) return std::nullopt;
  const suite::DietRecord record = suite::LoadDietRecords(files, user_ssn, nullptr);
  if (!IsWholeCount(record.day_count)) {
    rt::Refuse("The diet record holds " + CountText(record.day_count) +
               " days, not a whole number of days.");
  }
  Diet diet;
  diet.days = static_cast<int>(record.day_count);
  for (int d = 1; d <= diet.days; ++d) {
    for (int m = 1; m <= 6; ++m) {
      const float count = record.meal_entry_count[m][d];
      if (!IsWholeCount(count)) {
        rt::Refuse("Day " + std::to_string(d) + " holds " + CountText(count) + " entries at " +
                   std::string(suite::kMealNames[m]) + ", not a whole number of entries.");
      }
      for (int e = 1; e <= static_cast<int>(count); ++e) {
        diet.meals[d][m].push_back(EntryOf(record.diet_entry_table[m][d][e]));
      }
    }
  }
  return diet;
}

void RefuseWhileBeingReplaced(rt::Files& files, std::string_view action, std::string_view what) {
  if (!CommitPending(files)) return;
  std::string dir;
  rt::ResolveDosPath(files.fs(), files.root(), "MORVADEX", &dir);
  rt::Fail("cannot " + std::string(action), "MORVADEX",
           std::string(what) + " being replaced, and this run cannot finish the replacement (MORVADEX: " +
               rt::CauseOf(files.fs().CheckWritable(dir)) + ")");
}

std::optional<Diet> LoadDietGuarded(rt::Files& files, std::string_view user_ssn,
                                    const std::function<void()>& on_wait) {
  // Where the data directory may be written, the guard finishes a stopped
  // save; where it may not, the save's commit record stays.
  suite::GuardDataDirectory(files.file_set(), on_wait);
  RefuseWhileBeingReplaced(files, "read the diet record in", "it is");
  std::optional<Diet> diet = LoadDiet(files, user_ssn);
  files.file_set().ReleaseGuard();
  return diet;
}

void SaveDiet(rt::Files& files, std::string_view user_ssn, const Diet& diet) {
  const rt::Text stem = suite::UserFileStemOf(user_ssn);
  files.file_set().HoldOutputs();
  files.OpenFile(stem + "G", 1, kOutput);
  files.PrintLine(std::to_string(diet.days), 1);
  files.CloseFile(1);
  for (int d = 1; d <= diet.days; ++d) {
    std::string counts;
    for (int m = 1; m <= 6; ++m) {
      if (m > 1) counts += ',';
      counts += std::to_string(diet.meals[d][m].size());
    }
    files.OpenFile(stem + "F" + suite::DayText(static_cast<float>(d)), 1, kOutput);
    files.PrintLine(counts, 1);
    files.CloseFile(1);
    files.OpenFile(stem + "E" + suite::DayText(static_cast<float>(d)), 1, kOutput);
    for (int m = 1; m <= 6; ++m) {
      for (const Entry& entry : diet.meals[d][m]) files.PrintLine(EntryText(entry), 1);
    }
    files.CloseFile(1);
  }
  for (int d = diet.days + 1; d <= kMaxDays; ++d) {
    files.file_set().RemoveInCommit(stem + "F" + suite::DayText(static_cast<float>(d)));
    files.file_set().RemoveInCommit(stem + "E" + suite::DayText(static_cast<float>(d)));
  }
  try {
    files.file_set().CommitOutputs();
  } catch (const rt::Failure& failure) {
    // The commit record, still there after the failure, decides the new
    // record: the next start renames what is left and removes it.
    if (!CommitPending(files)) throw;
    throw rt::Failure(failure.action(), failure.dos_path(),
                      failure.cause() +
                          "; the diet record is saved, and the next start of a program of the "
                          "suite finishes writing it",
                      failure.status());
  }
}

}  // namespace dietrecord
