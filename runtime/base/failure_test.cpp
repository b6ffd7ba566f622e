#include "runtime/base/failure.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

// No byte of a file's contents reaches the terminal as a control code, and a
// NUL does not cut the message short.
TEST(FailureMessage, ControlBytesAndNulAreEscaped) {
  struct Case {
    std::string dos_path;
    std::string what;
  } cases[] = {
      {"MORVADEX\\1 \x1b[2J.G", "cannot open MORVADEX\\1 \\x1b[2J.G: no such file"},
      {std::string("MORVADEX\\1\0ab.G", 15), "cannot open MORVADEX\\1\\x00ab.G: no such file"},
      {"a\tb\r\n\x7f\x1f", "cannot open a\\x09b\\x0d\\x0a\\x7f\\x1f: no such file"},
      // Bytes from 0x80 up are code page 437 letters, kept.
      {"caf\x82", "cannot open caf\x82: no such file"},
  };
  for (const Case& c : cases) {
    const Failure failure("cannot open", c.dos_path, "no such file");
    EXPECT_EQ(std::string(failure.what()), c.what);
    EXPECT_EQ(failure.dos_path(), c.dos_path);  // the path itself is kept as it was
  }
}

}  // namespace
}  // namespace rt
