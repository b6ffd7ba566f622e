#pragma once
// How a program ends. Nothing deep inside a program calls exit(): ending,
// normally or through a failing operation, throws one of these two, and the
// program's main (RunMain, program.h) catches it, so destructors restore the
// terminal and remove temporary files on every path.

#include <stdexcept>
#include <string>

namespace rt {

// A failing run-time operation. what() is the one line reported on standard
// error: "cannot open MORVADEX\12345678.9G: no such file".
class Failure : public std::runtime_error {
 public:
  // `action` names what failed ("cannot open", "cannot read", "Overflow in
  // NumberText", ...), `dos_path` is the DOS path involved (may be empty),
  // `cause` says why ("no such file", "read past the end", ...).
  Failure(std::string action, std::string dos_path, std::string cause);
  const std::string& action() const { return action_; }
  const std::string& dos_path() const { return dos_path_; }
  const std::string& cause() const { return cause_; }

 private:
  std::string action_, dos_path_, cause_;
};

// Thrown by EndProgram; carries the exit status.
struct ProgramEnd {
  int status = 0;
};

// Ends the program normally, with the given exit status.
[[noreturn]] void EndProgram(int status = 0);

// Ends the program through the failure path.
[[noreturn]] void Fail(std::string action, std::string dos_path, std::string cause);

// The cause text for an errno value, in the words of the reports
// ("no such file", "disk full", ...).
std::string CauseOf(int errno_value);

}  // namespace rt
