#include "runtime/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "runtime/failure.h"
#include "runtime/screen.h"

namespace rt {

namespace {

constexpr char kEnter = '\r';
constexpr char kEscape = '\x1b';
constexpr int kCtrlD = 0x04;

// How long the rest of an escape sequence or of a UTF-8 character may take
// to arrive after its first byte.
constexpr int kFollowMillis = 50;

[[noreturn]] void EndOfInput() { Fail("cannot read", "", "end of input"); }

bool IsContinuation(int byte) { return (byte & 0xC0) == 0x80; }

// The byte that follows within kFollowMillis, or -1.
int FollowingByte(int fd) {
  struct pollfd wait {fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&wait, 1, kFollowMillis);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0 || (wait.revents & POLLIN) == 0) return -1;
  unsigned char byte;
  ssize_t n;
  do {
    n = read(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? byte : -1;
}

// After an ESC: takes the rest of a CSI or SS3 sequence (ESC [ or ESC O,
// parameter and intermediate bytes, one final byte) or the one key of an
// Alt combination, so that none of it is seen as keys of its own.
void SkipEscapeSequence(int fd) {
  const int next = FollowingByte(fd);
  if (next != '[' && next != 'O') return;
  for (;;) {
    const int byte = FollowingByte(fd);
    if (byte < 0 || (byte >= 0x40 && byte <= 0x7E)) return;
  }
}

// After the first byte of a UTF-8 character: takes its continuation bytes.
void SkipUtf8Rest(int fd, int lead) {
  int rest = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  while (rest-- > 0 && FollowingByte(fd) >= 0) {
  }
}

}  // namespace

std::string InputLine(Screen& screen, Keyboard& keyboard, std::string_view prompt) {
  screen.PrintText(prompt);
  screen.PrintText("? ");
  return keyboard.ReadLine(screen);
}

std::string ScriptedKeyboard::NextLine(Screen& screen, const char* /*what*/) {
  screen.Sync();
  std::string line;
  if (!std::getline(in_, line)) EndOfInput();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string ScriptedKeyboard::ReadKey(Screen& screen) {
  const std::string line = NextLine(screen, "key");
  return line.empty() ? std::string(1, kEnter) : line.substr(0, 1);
}

std::string ScriptedKeyboard::ReadLine(Screen& screen) {
  std::string line = NextLine(screen, "line");
  screen.PrintText(line);
  screen.NewLine();
  return line;
}

int TerminalKeyboard::ReadByte() {
  for (;;) {
    unsigned char byte;
    const ssize_t n = read(fd_, &byte, 1);
    if (n == 1) return byte;
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    // A terminal that hangs up reads as an error (EIO): no more keys either.
    if (errno == EIO) return -1;
    Fail("cannot read", "", CauseOf(errno));
  }
}

std::string TerminalKeyboard::ReadKey(Screen& screen) {
  screen.Sync();
  const int byte = ReadByte();
  if (byte < 0) EndOfInput();
  if (byte == kEscape) {
    SkipEscapeSequence(fd_);
    return std::string(1, kEscape);
  }
  if (byte >= 0xC0 && byte <= 0xF7) SkipUtf8Rest(fd_, byte);
  // Enter is CR; a terminal that still maps it to LF gives the same key.
  if (byte == '\n') return std::string(1, kEnter);
  return std::string(1, static_cast<char>(byte));
}

std::string TerminalKeyboard::ReadLine(Screen& screen) {
  screen.Sync();
  std::string line;
  for (;;) {
    const int byte = ReadByte();
    if (byte < 0) EndOfInput();
    if (byte == '\r' || byte == '\n') {
      screen.NewLine();
      screen.Sync();
      return line;
    }
    if (byte == 0x08 || byte == 0x7F) {
      if (line.empty()) continue;
      // Each byte of the line has its cell; a UTF-8 character goes as a
      // whole, its continuation bytes and its lead.
      auto erase_last = [&] {
        line.pop_back();
        if (screen.CursorColumn() == 1 && screen.CursorRow() > 1) {
          // The echo had wrapped: back to the last column of the row above.
          screen.Locate(screen.CursorRow() - 1, Screen::kCols);
          screen.PrintText(" ");
        }
        screen.Backspace();
      };
      const bool continuation = IsContinuation(static_cast<unsigned char>(line.back()));
      erase_last();
      if (continuation) {
        while (!line.empty() && IsContinuation(static_cast<unsigned char>(line.back()))) erase_last();
        if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0) erase_last();
      }
      screen.Sync();
      continue;
    }
    if (byte == kCtrlD && line.empty()) EndOfInput();
    if (byte == kEscape) {
      SkipEscapeSequence(fd_);
      continue;
    }
    if (byte < 0x20) continue;  // other control keys are not typed text
    line.push_back(static_cast<char>(byte));
    screen.PrintText(std::string_view(line).substr(line.size() - 1));
    screen.Sync();
  }
}

}  // namespace rt
