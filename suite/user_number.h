#pragma once
// The user a program works for: the number in tempstor\ssn or the one
// given with --user, read and checked here for every program, and the file
// stem every diet and result file of that user is named by. Shared by the
// analysis, which writes the result files, and by the programs that read
// them, so all of them always name the same files.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/files/files.h"
#include "runtime/program/command_line.h"
#include "runtime/text/text.h"

namespace suite {

inline constexpr std::string_view kUserNumberFile = "tempstor\\ssn";

// --user NUMBER, taken by every program that works on one user's files.
inline constexpr rt::OptionSpec kUserOption = {"user", "NUMBER",
                                               "this user number instead of tempstor\\ssn"};

// What the screen programs show when the number of tempstor\ssn is refused.
inline constexpr std::string_view kImpossibleNumber =
    "The social security number retrieved is not possible.  The program is aborted.";

// A typed user number (--user, or at a prompt) names files, so only digits
// are taken: 1 to 9 of them with a value of at least 1, as the number file
// holds them.
bool IsTypedUserNumber(std::string_view text);
// The refusal of a typed number: "invalid user number '<text>' (1 to 9
// digits, from 1 to 999999999)", its control bytes escaped.
std::string TypedUserNumberComplaint(std::string_view text);

// The user of a run: `given` (a typed number, checked as it was read) or,
// when that is empty, UserSsn of tempstor\ssn (ReadUserSsn). That one is
// refused as input (a Failure of status 2) when its value lies outside 1 to
// 999999999 ("cannot use tempstor\ssn: the user number is not from 1 to
// 999999999") or else its stem would lead out of MORVADEX ("cannot use
// tempstor\ssn: the user number would name files outside MORVADEX");
// `before_refusal` runs first (a screen program shows kImpossibleNumber).
rt::Text UserOfRun(rt::Files& files, std::string_view given,
                   const std::function<void()>& before_refusal = nullptr);

// The first text field of tempstor\ssn, as read (neither trimmed nor padded).
// A missing or empty file is a failing file operation.
rt::Text ReadUserSsn(rt::Files& files);

// Whether the number's value (TextValue, so "123-45-6789" counts as 123)
// lies from 1 to 999999999, and its stem names a file of MORVADEX itself:
// the characters of the stem hold no "\", "/", ":" or NUL byte, and the
// stem's name is no "." or "..". ("1\..\..\Z" reads as 1, but its stem
// would lead out of MORVADEX.)
bool IsPossibleUserNumber(std::string_view user_number);
// The second half of that alone: whether the stem names a file of MORVADEX.
bool StemStaysInMorvadex(std::string_view user_number);

// "MORVADEX\" + the stem's name: characters 1 to 8 of the number + "." +
// character 9; a shorter number gives a shorter stem.
rt::Text UserFileStemOf(std::string_view user_number);
rt::Text UserStemNameOf(std::string_view user_number);

// Whether `name` (a last name in MORVADEX) is a stem's name that a possible
// user number could give, followed by one of `suffixes` (in any case, as
// the files are found): the files of some user that a program writes, for
// the commit records that may name only those (rt::CommitTargets).
bool IsUserFileName(std::string_view name, std::initializer_list<std::string_view> suffixes);

}  // namespace suite
