// Bytes a terminal receives when every frame of a screen log is drawn once,
// each as an update of the one before: what a program sends when each of
// its screens is drawn (a slow terminal or machine, where no two screens
// fall into one draw). Independent of timing, unlike a run on a terminal.
//
//   terminal_frames ATTRIBUTE < screen.log
//
// ATTRIBUTE is the PC attribute of every cell (23 for white on blue, 7 for
// light grey on black). A frame's rows are its text, code page 437 glyphs
// read back from their UTF-8; the cursor stands below the last row.
// Prints the frames, the bytes in all and the largest frame's bytes.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "runtime/display/screen.h"
#include "runtime/display/terminal.h"
#include "runtime/text/cp437.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: terminal_frames ATTRIBUTE < screen.log\n";
    return 2;
  }
  const int attr = std::atoi(argv[1]);
  std::map<std::string, char> byte_of;  // UTF-8 glyph -> code page 437 byte
  for (int b = 255; b >= 0; --b) byte_of[std::string(rt::Cp437ToUtf8(static_cast<std::uint8_t>(b)))] = static_cast<char>(b);

  rt::Screen shown;
  rt::Screen frame;
  frame.SetColor(attr & 0x0F, (attr >> 4) & 0x07);
  frame.ClearScreen();
  int row = 0;
  long frames = 0;
  std::uint64_t total = 0, largest = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "\f") {
      frame.Locate(std::min(row + 1, rt::Screen::kRows), 1);
      const std::string update = rt::TerminalUpdate(shown, frame, frames == 0);
      total += update.size();
      largest = std::max<std::uint64_t>(largest, update.size());
      ++frames;
      shown = frame;
      frame.ClearScreen();
      row = 0;
      continue;
    }
    if (++row > rt::Screen::kRows) continue;
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      const auto found = byte_of.find(line.substr(i, length));
      text.push_back(found == byte_of.end() ? '?' : found->second);
      i += length;
    }
    frame.Locate(row, 1);
    frame.PrintText(text.substr(0, rt::Screen::kCols));
  }
  std::cout << "frames " << frames << " bytes " << total << " largest " << largest << "\n";
  return 0;
}
