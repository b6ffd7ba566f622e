#pragma once
// How a program ends. Nothing deep inside a program calls exit(): ending,
// normally or through a failing operation, throws one of these two, and the
// program's main (RunMain, program.h) catches it, so destructors restore the
// terminal and remove temporary files on every path.

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// A failing run-time operation. what() is the one line reported on standard
// error: "cannot open MORVADEX\12345678.9G: no such file". Its bytes below
// 0x20 and 0x7F are written as "\x1b" (EscapeControls), so that no file's
// contents reach the terminal as control codes and a NUL does not cut it.
class Failure : public std::runtime_error {
 public:
  // `action` names what failed ("cannot open", "cannot read", "Overflow in
  // NumberText", ...), `dos_path` is the DOS path involved (may be empty),
  // `cause` says why ("no such file", "read past the end", ...).
  // `status` is the exit status the program ends with (1 for a failing
  // operation; 2 for input the program refuses).
  Failure(std::string action, std::string dos_path, std::string cause, int status = 1);
  int status() const { return status_; }
  const std::string& action() const { return action_; }
  const std::string& dos_path() const { return dos_path_; }
  const std::string& cause() const { return cause_; }

 private:
  std::string action_, dos_path_, cause_;
  int status_;
};

// Thrown by EndProgram; carries the exit status.
struct ProgramEnd {
  int status = 0;
};

// Ends the program normally, with the given exit status.
[[noreturn]] void EndProgram(int status = 0);

// Ends the program through the failure path.
[[noreturn]] void Fail(std::string action, std::string dos_path, std::string cause);

// Ends the program with status 2 for input it refuses; `message` is the
// whole line reported on standard error.
[[noreturn]] void Refuse(std::string message);

// The text with every byte below 0x20 and 0x7F written as \xHH.
std::string EscapeControls(std::string_view text);

// Two errno values with a meaning of the file system's own (filesystem.h):
// a path that names something other than a regular file or a directory,
inline constexpr int kNotAFile = ENOSTR;
// and a lock file that is no regular file (a symbolic link, dangling or
// not, a directory, a pipe or a device).
inline constexpr int kNotALockFile = ENOTUNIQ;

// The cause text for an errno value, in the words of the reports
// ("no such file", "disk full", ...).
std::string CauseOf(int errno_value);

}  // namespace rt
