#pragma once
// What the tests read a screen's grid as: a row's bytes, the whole screen as
// lines, whether it shows anything. The programs never read their screen
// back; the displays read the cells themselves.

#include <string>

#include "runtime/display/screen.h"

namespace rt::testing {

// The bytes of a row (from 1), trailing blanks included (80 bytes).
std::string RowText(const Screen& screen, int row);
// All rows without trailing blanks (blanks and zero bytes), each ended by
// "\n", up to the last row that is not empty.
std::string ScreenText(const Screen& screen);
// Whether every cell holds a blank or a zero byte.
bool IsBlank(const Screen& screen);

}  // namespace rt::testing
