#include "runtime/display/keyboard.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "runtime/base/cleanup.h"
#include "runtime/base/failure.h"
#include "runtime/display/screen.h"
#include "runtime/text/cp437.h"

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

int TerminalKeyboard::ReadByte(Screen& screen) {
  if (pending_ >= 0) return std::exchange(pending_, -1);
  for (;;) {
    if (TakeInterrupt()) throw Interrupted{};
    // A resize or a continue after a stop is drawn while the program waits
    // for a key: the handlers wake this wait through their pipe.
    const int wake = RedrawWakeFd();
    struct pollfd waits[2] = {{fd_, POLLIN, 0}, {wake, POLLIN, 0}};
    if (poll(waits, wake >= 0 ? 2 : 1, -1) < 0) {
      if (errno != EINTR) Fail("cannot read", "", CauseOf(errno));
      continue;
    }
    if (wake >= 0 && (waits[1].revents & POLLIN) != 0) {
      DrainRedrawWake();
      screen.Sync();
    }
    if (waits[0].revents == 0) continue;
    unsigned char byte;
    const ssize_t n = read(fd_, &byte, 1);
    if (n == 1) return byte;
    if (n == 0) return -1;
    if (errno == EINTR || errno == EAGAIN) continue;
    // A terminal that hangs up reads as an error (EIO): no more keys either.
    if (errno == EIO) return -1;
    Fail("cannot read", "", CauseOf(errno));
  }
}

int TerminalKeyboard::FollowingByte() {
  if (pending_ >= 0) return std::exchange(pending_, -1);
  struct pollfd wait {fd_, POLLIN, 0};
  int ready;
  do {
    ready = poll(&wait, 1, kFollowMillis);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0 || (wait.revents & POLLIN) == 0) return -1;
  unsigned char byte;
  ssize_t n;
  do {
    n = read(fd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? byte : -1;
}

// CSI and SS3 sequences (ESC [ or ESC O, parameter and intermediate bytes,
// one final byte), or the one key of an Alt combination. The keys named are
// those of the xterm and VT220 forms: ESC [ A (or ESC O A) up, B down,
// H or 1~ or 7~ Home, F or 4~ or 8~ End, 5~ Page Up, 6~ Page Down.
std::string TerminalKeyboard::SkipEscapeSequence() {
  const std::string escape(1, kEscape);
  const int next = FollowingByte();
  if (next != '[' && next != 'O') return escape;
  std::string parameters;
  for (;;) {
    const int byte = FollowingByte();
    if (byte < 0) return escape;
    if (byte < 0x40 || byte > 0x7E) {
      parameters.push_back(static_cast<char>(byte));
      continue;
    }
    if (byte == '~') {
      if (parameters == "1" || parameters == "7") return std::string(kKeyHome);
      if (parameters == "4" || parameters == "8") return std::string(kKeyEnd);
      if (parameters == "5") return std::string(kKeyPageUp);
      if (parameters == "6") return std::string(kKeyPageDown);
      return escape;
    }
    if (!parameters.empty()) return escape;  // a key with Shift, Ctrl or Alt
    switch (byte) {
      case 'A': return std::string(kKeyUp);
      case 'B': return std::string(kKeyDown);
      case 'H': return std::string(kKeyHome);
      case 'F': return std::string(kKeyEnd);
      default: return escape;
    }
  }
}

int TerminalKeyboard::TypedCharacter(int lead) {
  if (lead < 0x80) return lead;
  int rest;
  char32_t code;
  char32_t least;  // below this, the bytes are an overlong form
  if (lead >= 0xC2 && lead <= 0xDF) {
    rest = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    rest = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    rest = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return -1;  // a byte no UTF-8 character starts with
  }
  while (rest-- > 0) {
    const int byte = FollowingByte();
    if (byte < 0) return -1;
    if (!IsContinuation(byte)) {
      pending_ = byte;  // the start of the next key
      return -1;
    }
    code = code << 6 | (byte & 0x3F);
  }
  if (code < least) return -1;
  const std::optional<std::uint8_t> byte = Cp437OfTyped(code);
  return byte ? *byte : -1;
}

std::string TerminalKeyboard::ReadKey(Screen& screen) {
  screen.Sync();
  const int byte = ReadByte(screen);
  if (byte < 0) EndOfInput();
  if (byte == kEscape) return SkipEscapeSequence();
  // Enter is CR; a terminal that still maps it to LF gives the same key.
  if (byte == '\n') return std::string(1, kEnter);
  const int key = TypedCharacter(byte);
  return std::string(1, static_cast<char>(key < 0 ? kEscape : key));
}

std::string TerminalKeyboard::ReadLine(Screen& screen) {
  screen.Sync();
  std::string line;
  for (;;) {
    const int byte = ReadByte(screen);
    if (byte < 0) EndOfInput();
    if (byte == '\r' || byte == '\n') {
      screen.NewLine();
      screen.Sync();
      return line;
    }
    if (byte == 0x08 || byte == 0x7F) {
      if (line.empty()) continue;
      line.pop_back();
      if (screen.CursorColumn() == 1 && screen.CursorRow() > 1) {
        // The echo had wrapped: back to the last column of the row above.
        screen.Locate(screen.CursorRow() - 1, Screen::kCols);
        screen.PrintText(" ");
      }
      screen.Backspace();
      screen.Sync();
      continue;
    }
    if (byte == kCtrlD && line.empty()) EndOfInput();
    if (byte == kEscape) {
      SkipEscapeSequence();
      continue;
    }
    if (byte < 0x20) continue;  // other control keys are not typed text
    const int typed = TypedCharacter(byte);
    if (typed < 0) continue;
    line.push_back(static_cast<char>(typed));
    screen.PrintText(std::string_view(line).substr(line.size() - 1));
    screen.Sync();
  }
}

}  // namespace rt
