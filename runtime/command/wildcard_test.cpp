#include "runtime/command/wildcard.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(DosWildcard, MatchesNameAndExtensionSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "12345678.9", true},
      {"*.*", "README", true},  // also names without an extension
      {"*", "12345678.9", true},
      {"*", "README", true},
      {"12345678.9", "12345678.9", true},
      {"12345678.9", "12345678.90", false},
      {"12345678.9", "1234567.9", false},
      {"morvadex.CFG", "MORVADEX.cfg", true},  // case does not count
      {"1234*.9", "12345678.9", true},
      {"1234*.9", "1234.9", true},
      {"1234*.9", "12345678.8", false},
      {"*.9", "12345678.9", true},
      {"*.9", "12345678", false},
      {"a*b.txt", "axxx.txt", true},  // what follows "*" in a part is ignored
      {"????????.?", "12345678.9", true},
      {"????????.?", "1234.9", true},  // a "?" past the part's end matches nothing
      {"????????.?", "12345678", true},
      {"????.?", "12345678.9", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},  // "?" matches nothing only at the end of the part
      {"12345678", "12345678", true},
      {"12345678", "12345678.9", false},  // no "." in the pattern: no extension
      {"1234*", "12345678.9", false},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"*.*", "archive.tar.gz", true},
      {"archive.tar.*", "archive.tar.gz", true},  // the name ends at the last "."
      {"archive.*", "archive.tar.gz", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches)
        << "pattern " << c.pattern << " name " << c.name;
  }
}

TEST(DosWildcard, PatternsThatMatchEveryName) {
  EXPECT_TRUE(MatchesEveryName("*.*"));
  EXPECT_TRUE(MatchesEveryName("*"));
  EXPECT_TRUE(MatchesEveryName("*X.*Y"));
  EXPECT_FALSE(MatchesEveryName("*.9"));
  EXPECT_FALSE(MatchesEveryName("1*.*"));
  EXPECT_FALSE(MatchesEveryName("12345678.9"));
  EXPECT_TRUE(HasWildcard("a?"));
  EXPECT_FALSE(HasWildcard("12345678.9"));
}

TEST(DosWildcard, DestinationNamesFromAPattern) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* result;
  };
  const Case cases[] = {
      {"*.*", "12345678.9", "12345678.9"},
      {"*.*", "README", "README"},
      {"*.BAK", "12345678.9", "12345678.BAK"},
      {"X*.*", "12345678.9", "X2345678.9"},
      {"????.?", "12345678.9", "1234.9"},
      {"new.txt", "12345678.9", "new.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyDosPattern(c.pattern, c.name), c.result) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace rt
