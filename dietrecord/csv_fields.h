#pragma once
// The fields of the suite's CSV files (the diet record's, the own foods'
// and the recipes'), as a spreadsheet writes them: UTF-8, quoted fields
// within one line (RFC 4180), texts taken as code page 437, the texts of
// the files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dietrecord {

// The fields of one line; false for a quote that is not closed.
bool SplitLine(std::string_view line, std::vector<std::string>* fields);

// Whether every field is blanks or nothing.
bool AllEmpty(const std::vector<std::string>& fields);

std::string_view WithoutTrailingBlanks(std::string_view text);

// The code page 437 text of a UTF-8 field, or nothing with the problem as
// the end of a sentence ("holds a control character").
std::optional<std::string> Cp437Field(std::string_view utf8, std::string* problem);

// A text that a spreadsheet would run as a formula: = + - or @ first, after
// any number of apostrophes (so that the one an export puts before it can
// be told from one of the text's own).
bool LooksLikeFormula(std::string_view text);

// A text field as a file holds it: code page 437, without the trailing
// blanks, and without the apostrophe an export put before a text that
// looks like a formula; the problem starts "the text ".
std::optional<std::string> TextOfField(std::string_view utf8, std::string* problem);

// The lines of a CSV, numbered from 1, a byte order mark before the first
// passed over, CR LF or LF, blank lines passed over.
class CsvLines {
 public:
  explicit CsvLines(std::string_view csv);
  // The next line that is not blank, split into *fields; false at the end.
  // *closed is false for a quoted field that is not closed.
  bool Next(std::vector<std::string>* fields, bool* closed);
  long line() const { return line_; }

 private:
  std::string_view csv_;
  size_t at_ = 0;
  long line_ = 0;
};

}  // namespace dietrecord
