#include "suite/user_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "suite/test_fixtures.h"

namespace suite {
namespace {

// Every way a program comes to its user, as one table: a number typed with
// --user (or at a prompt) or else the one of tempstor\ssn, and what each
// gives, the user or the one message of its case with its status.
TEST(UserOfRun, TheNumberGivenOrTheOneOfTheNumberFileAndOneMessageACase) {
  const std::string not_in_range =
      "cannot use tempstor\\ssn: the user number is not from 1 to 999999999";
  const std::string outside = "cannot use tempstor\\ssn: the user number would name files outside MORVADEX";
  struct Case {
    std::string given;                // --user; empty for none
    std::optional<std::string> file;  // tempstor\ssn; none for no file
    std::string user;                 // the user of the run, or
    std::string failure = "";         // the failure's message
    int status = 0;
  };
  const std::vector<Case> cases = {
      {"", "123456789\r\n", "123456789"},
      // The field as read: neither trimmed nor padded, only its value tested.
      {"", "123-45-6789\r\n", "123-45-6789"},
      {"", "1.5\r\n", "1.5"},
      {"", "000000001", "000000001"},
      {"", "999999999", "999999999"},
      {"", "000000000\r\n", "", not_in_range, 2},
      {"", "0.5\r\n", "", not_in_range, 2},
      {"", "1000000000\r\n", "", not_in_range, 2},
      {"", "999999999.5\r\n", "", not_in_range, 2},
      {"", "abc\r\n", "", not_in_range, 2},
      {"", "1\\..\\..\\Z\r\n", "", outside, 2},
      {"", "12345678/\r\n", "", outside, 2},
      {"", std::nullopt, "", "cannot open tempstor\\ssn: no such file", 1},
      {"", "", "", "cannot read tempstor\\ssn: read past the end of the file", 1},
      // A number given is taken without the file being looked at.
      {"42", std::nullopt, "42"},
      {"42", "000000000\r\n", "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("given '" + c.given + "', file '" + c.file.value_or("(none)") + "'");
    testing::MemorySuite s;
    if (c.file) s.Add("tempstor/ssn", *c.file);
    bool told = false;
    try {
      EXPECT_EQ(UserOfRun(s.files, c.given, [&told] { told = true; }), c.user);
      EXPECT_TRUE(c.failure.empty());
    } catch (const rt::Failure& failure) {
      EXPECT_EQ(failure.what(), c.failure);
      EXPECT_EQ(failure.status(), c.status);
    }
    // Only a refused number is told to the screen first, not a missing file.
    EXPECT_EQ(told, c.status == 2);
  }
}

TEST(TypedUserNumber, OnlyOneToNineDigitsFromOne) {
  for (const std::string typed : {"1", "42", "000000001", "999999999", "123456789"}) {
    EXPECT_TRUE(IsTypedUserNumber(typed)) << typed;
  }
  for (const std::string typed : {"", "0", "000000000", "1234567890", "+12", "-1", " 1", "1 ",
                                  "1.5", "123-45-67", "1\\..\\x", "forty-two"}) {
    EXPECT_FALSE(IsTypedUserNumber(typed)) << typed;
  }
  EXPECT_EQ(TypedUserNumberComplaint("1\x1b[2J"),
            "invalid user number '1\\x1b[2J' (1 to 9 digits, from 1 to 999999999)");
}

}  // namespace
}  // namespace suite
