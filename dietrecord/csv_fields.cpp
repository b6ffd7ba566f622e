#include "dietrecord/csv_fields.h"

#include <algorithm>
#include <cstdio>

#include "runtime/text/cp437.h"
#include "runtime/text/text.h"

namespace dietrecord {

namespace {

// "U+2603" for the UTF-8 of one character.
std::string CodePointOf(std::string_view utf8) {
  char32_t code = static_cast<unsigned char>(utf8[0]);
  const size_t length = utf8.size();
  if (length > 1) code &= 0xFFu >> (length + 1);
  for (size_t i = 1; i < length; ++i) code = code << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
  char room[16];
  std::snprintf(room, sizeof(room), "U+%04X", static_cast<unsigned>(code));
  return room;
}

}  // namespace

bool LooksLikeFormula(std::string_view text) {
  const size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool SplitLine(std::string_view line, std::vector<std::string>* fields) {
  fields->clear();
  size_t at = 0;
  for (;;) {
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        if (at >= line.size()) return false;
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += line[at++];
      }
      // What follows the closing quote up to the comma belongs to the field.
      const size_t comma = line.find(',', at);
      field += line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
      at = comma;
    } else {
      const size_t comma = line.find(',', at);
      field = line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
      at = comma;
    }
    fields->push_back(std::move(field));
    if (at == std::string_view::npos) return true;
    ++at;
  }
}

bool AllEmpty(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return rt::Trimmed(f).empty(); });
}

std::optional<std::string> Cp437Field(std::string_view utf8, std::string* problem) {
  rt::Cp437Text text = rt::Cp437OfUtf8(utf8);
  using Trouble = rt::Cp437Text::Trouble;
  switch (text.trouble) {
    case Trouble::kNone:
      return std::move(text.text);
    case Trouble::kNotUtf8:
      *problem = "is not UTF-8 text";
      break;
    case Trouble::kControl:
      *problem = "holds a control character";
      break;
    case Trouble::kLacking:
      *problem = "holds a character that code page 437 lacks (" + CodePointOf(text.character) + ")";
      break;
  }
  return std::nullopt;
}

std::optional<std::string> TextOfField(std::string_view utf8, std::string* problem) {
  utf8 = WithoutTrailingBlanks(utf8);
  if (utf8.starts_with('\'') && LooksLikeFormula(utf8.substr(1))) utf8.remove_prefix(1);
  std::optional<std::string> text = Cp437Field(utf8, problem);
  if (!text) *problem = "the text " + *problem;
  return text;
}

CsvLines::CsvLines(std::string_view csv) : csv_(csv) {
  if (csv_.starts_with("\xEF\xBB\xBF")) csv_.remove_prefix(3);
}

bool CsvLines::Next(std::vector<std::string>* fields, bool* closed) {
  while (at_ < csv_.size()) {
    size_t end = csv_.find('\n', at_);
    if (end == std::string_view::npos) end = csv_.size();
    std::string_view line = csv_.substr(at_, end - at_);
    at_ = end + 1;
    ++line_;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (rt::Trimmed(line).empty()) continue;
    *closed = SplitLine(line, fields);
    return true;
  }
  return false;
}

}  // namespace dietrecord
