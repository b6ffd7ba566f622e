#pragma once
// The keyboard: single keys without echo, and lines ended by Enter.
//
// On a terminal (TerminalKeyboard) a key is read in raw mode; Enter gives CR,
// and a multi-byte escape sequence is taken whole and gives a byte no menu
// accepts (0x1B). Typed characters come as UTF-8 and are given as their
// code page 437 bytes (typed U+00E9 is 0x82); one the code page lacks is
// ignored in a line and given as 0x1B for a key. The arrows up and down,
// Page Up, Page Down, Home and End are given as the two-byte keys below
// (ESC and a letter), so that a menu that takes none of them refuses them
// as it refuses ESC. Scripted (ScriptedKeyboard) every ReadKey and every
// ReadLine takes one input line (LF or CRLF ended): ReadKey gives its first
// byte, or CR when the line is empty. At the end of the input a program
// waiting for a key or a line ends through the failure path, so a scripted
// dialogue can never loop forever.

#include <istream>
#include <string>
#include <string_view>

namespace rt {

class Screen;

inline constexpr std::string_view kKeyUp = "\x1b" "A";
inline constexpr std::string_view kKeyDown = "\x1b" "B";
inline constexpr std::string_view kKeyPageUp = "\x1b" "P";
inline constexpr std::string_view kKeyPageDown = "\x1b" "N";
inline constexpr std::string_view kKeyHome = "\x1b" "H";
inline constexpr std::string_view kKeyEnd = "\x1b" "E";

// Thrown by a wait for a key or a line on a terminal when Ctrl-C was
// pressed while interrupts are asked about (cleanup.h, AskOnInterrupt).
struct Interrupted {};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether the keys are a person's at a terminal, who can be asked.
  virtual bool Interactive() const { return false; }
  // Waits for one key and gives it as a one-character text, not shown.
  // The screen is synced first.
  virtual std::string ReadKey(Screen& screen) = 0;
  // Reads a line, echoing it on the screen from the cursor as typed
  // (backspace handled on a terminal), then ends the screen line. Gives the
  // text without the Enter. The screen is synced first.
  virtual std::string ReadLine(Screen& screen) = 0;
};

// Shows the prompt, "?" and a blank, reads a line with echo and gives it.
std::string InputLine(Screen& screen, Keyboard& keyboard, std::string_view prompt);

// Keys from lines of a stream (a script, or standard input that is not a
// terminal).
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::istream& in) : in_(in) {}
  std::string ReadKey(Screen& screen) override;
  std::string ReadLine(Screen& screen) override;

 private:
  std::string NextLine(Screen& screen, const char* what);
  std::istream& in_;
};

// Keys from a terminal in raw mode (the Terminal display sets the mode).
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}
  bool Interactive() const override { return true; }
  std::string ReadKey(Screen& screen) override;
  std::string ReadLine(Screen& screen) override;

 private:
  // The next byte, -1 at the end of input. While it waits, a resize or a
  // continue after a stop has the screen drawn again.
  int ReadByte(Screen& screen);
  // The byte that follows within a moment, or -1 (none came).
  int FollowingByte();
  // After an ESC: the rest of an escape sequence, so that none of it is
  // seen as keys of its own; the named key it stands for, or ESC alone.
  std::string SkipEscapeSequence();
  // The code page 437 byte of the character whose UTF-8 starts with `lead`,
  // or -1 when the code page lacks it or the bytes are not UTF-8.
  int TypedCharacter(int lead);
  int fd_;
  int pending_ = -1;  // a byte read ahead that belongs to the next key
};

}  // namespace rt
