#pragma once
// The suite's colour flag: the first field of xcolor, "Y" for white on blue.

#include <string_view>

namespace rt {
class Files;
class Screen;
}  // namespace rt

namespace suite {

inline constexpr std::string_view kColourFile = "xcolor";

// Sets white on blue when the first field of xcolor is exactly "Y". A
// missing or empty file is a failing file operation.
void ApplyColourSetting(rt::Files& files, rt::Screen& screen);

}  // namespace suite
