#pragma once
// The suite's current user: the number in tempstor\ssn and the file stem
// every diet and result file of that user is named by. Shared by the
// analysis, which writes the result files, and by the programs that read
// them, so both always name the same files.

#include <string_view>

#include "runtime/files/files.h"
#include "runtime/text/text.h"

namespace suite {

inline constexpr std::string_view kUserNumberFile = "tempstor\\ssn";

// The first text field of tempstor\ssn, as read (neither trimmed nor padded).
// A missing or empty file is a failing file operation.
rt::Text ReadUserSsn(rt::Files& files);

// Whether the number's value (TextValue, so "123-45-6789" counts as 123)
// lies from 1 to 999999999.
bool IsPossibleUserNumber(std::string_view user_ssn);

// "MORVADEX\" + characters 1 to 8 of the number + "." + character 9; a
// shorter number gives a shorter stem.
rt::Text UserFileStemOf(std::string_view user_ssn);

}  // namespace suite
