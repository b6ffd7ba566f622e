#include "suite/user_number.h"

#include "runtime/base/failure.h"
#include "runtime/text/numbers.h"
#include "suite/suite_folders.h"

namespace suite {

namespace {

// A stem's name that names one file of MORVADEX: no separator, drive colon
// or NUL (which ends a path for the system), and no "." or "..".
bool IsPlainStemName(std::string_view name) {
  if (name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

// Whether `name` is the shape UserStemNameOf gives a number of at least one
// character: 8 characters, "." and the ninth; or up to 8 characters and "."
// (a number of up to 8 characters).
bool IsStemNameShape(std::string_view name) {
  if (name.size() == 10) return name[8] == '.';
  return name.size() >= 2 && name.size() <= 9 && name.back() == '.';
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

rt::Text ReadUserSsn(rt::Files& files) {
  files.OpenFile(kUserNumberFile, 1, rt::Files::Mode::kInput);
  rt::Text user_number = files.ReadTextField(1);
  files.CloseFile(1);
  return user_number;
}

bool IsTypedUserNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return IsPossibleUserNumber(text);
}

std::string TypedUserNumberComplaint(std::string_view text) {
  return "invalid user number '" + rt::EscapeControls(text) +
         "' (1 to 9 digits, from 1 to 999999999)";
}

rt::Text UserOfRun(rt::Files& files, std::string_view given,
                   const std::function<void()>& before_refusal) {
  if (!given.empty()) return rt::Text(given);
  rt::Text user_number = ReadUserSsn(files);
  const double value = rt::TextValue(user_number);
  const char* cause = value < 1 || value > 999999999 ? "the user number is not from 1 to 999999999"
                      : !StemStaysInMorvadex(user_number) ? "the user number would name files outside MORVADEX"
                                                       : nullptr;
  if (cause != nullptr) {
    if (before_refusal) before_refusal();
    throw rt::Failure("cannot use", std::string(kUserNumberFile), cause, 2);
  }
  return user_number;
}

bool IsPossibleUserNumber(std::string_view user_number) {
  const double v = rt::TextValue(user_number);
  return v >= 1 && v <= 999999999 && StemStaysInMorvadex(user_number);
}

bool StemStaysInMorvadex(std::string_view user_number) {
  return IsPlainStemName(UserStemNameOf(user_number));
}

rt::Text UserStemNameOf(std::string_view user_number) {
  return rt::SubText(user_number, 1, 8) + "." + rt::SubText(user_number, 9, 1);
}

rt::Text UserFileStemOf(std::string_view user_number) {
  return std::string(kDataDirectory) + "\\" + UserStemNameOf(user_number);
}

bool IsUserFileName(std::string_view name, std::initializer_list<std::string_view> suffixes) {
  for (const std::string_view suffix : suffixes) {
    if (name.size() <= suffix.size() ||
        !SameLetters(name.substr(name.size() - suffix.size()), suffix)) {
      continue;
    }
    const std::string_view stem = name.substr(0, name.size() - suffix.size());
    if (IsStemNameShape(stem) && IsPlainStemName(stem)) return true;
  }
  return false;
}

}  // namespace suite
