#pragma once
// The suite's current user: the number in tempstor\ssn and the file stem
// every diet and result file of that user is named by. Shared by the
// analysis, which writes the result files, and by the programs that read
// them, so both always name the same files.

#include <initializer_list>
#include <string_view>

#include "runtime/files/files.h"
#include "runtime/text/text.h"

namespace suite {

inline constexpr std::string_view kUserNumberFile = "tempstor\\ssn";

// The first text field of tempstor\ssn, as read (neither trimmed nor padded).
// A missing or empty file is a failing file operation.
rt::Text ReadUserSsn(rt::Files& files);

// Whether the number's value (TextValue, so "123-45-6789" counts as 123)
// lies from 1 to 999999999, and its stem names a file of MORVADEX itself:
// the characters of the stem hold no "\", "/", ":" or NUL byte, and the
// stem's name is no "." or "..". ("1\..\..\Z" reads as 1, but its stem
// would lead out of MORVADEX.)
bool IsPossibleUserNumber(std::string_view user_ssn);
// The second half of that alone: whether the stem names a file of MORVADEX.
bool StemStaysInMorvadex(std::string_view user_ssn);

// "MORVADEX\" + the stem's name: characters 1 to 8 of the number + "." +
// character 9; a shorter number gives a shorter stem.
rt::Text UserFileStemOf(std::string_view user_ssn);
rt::Text UserStemNameOf(std::string_view user_ssn);

// Whether `name` (a last name in MORVADEX) is a stem's name that a possible
// user number could give, followed by one of `suffixes` (in any case, as
// the files are found): the files of some user that a program writes, for
// the commit records that may name only those (rt::CommitTargets).
bool IsUserFileName(std::string_view name, std::initializer_list<std::string_view> suffixes);

}  // namespace suite
