#pragma once
// What a program is handed: the screen, the keyboard, the files and the
// pacer, and the ending of a program in one place. A program that runs disk
// commands gets the interpreter on top (runtime/command/command.h).

#include <functional>
#include <ostream>
#include <string>

#include "runtime/program/command_line.h"

namespace rt {

class Screen;
class Keyboard;
class FileSystem;
class Files;
class Pacer;

struct Runtime {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& fs;
  Files& files;
  Pacer& pacer;
  std::string root;  // host path of the current directory (drive C:)
};

// Runs `body` and gives the exit status: the status of EndProgram, 0 when
// the body returns, 1 after a Failure. The display gets its Finish on every
// path; a failure is then reported as one line "<program>: <what>" on `err`,
// so that on a terminal it stands below the last screen.
int RunProgram(Runtime& runtime, std::ostream& err, const std::string& program,
               const std::function<void(Runtime&)>& body);

// The real environment: the current directory, a Terminal when standard
// output is a tty whose TERM takes escapes (else the screen log on standard
// output), terminal keys when standard input is a tty too (else scripted
// lines), the real file system. NO_COLOR (set, not empty) draws no colours.
// Answers --help and --version (exit 0) and refuses any other argument
// (exit 2) as AnswerCommandLine does. A failed write to standard output (the
// help, the version, the screen log) makes a run that did not fail
// otherwise end with status 1 and a message on standard error.
int RunMain(int argc, char** argv, const std::string& program, const std::string& usage,
            const std::function<void(Runtime&)>& body);

// What every program's frame makes first, the screen programs' and the
// batch programs' (batch.h) alike: a write past the file size limit (ulimit
// -f) fails with EFBIG and is reported, instead of the signal ending the
// program with a file half-written; standard output is checked to its end
// (StandardOutput); the signals that end the program restore the terminal
// and remove its temporaries and lock; and the current directory is found.
class ProgramStart {
 public:
  explicit ProgramStart(std::string program);
  // The host path of the current directory; empty when it cannot be found,
  // which was then told on standard error.
  const std::string& root() const { return root_; }
  // The exit status after a run of `status` (StandardOutput::Finish).
  int Finish(int status);

 private:
  std::string program_;
  StandardOutput output_;
  std::string root_;
};

// RunMain after the command line: for a program that reads options of its
// own and has answered --help, --version and its refusals itself. The same
// environment, signal handling and checked standard output.
int RunOnScreen(const std::string& program, const std::function<void(Runtime&)>& body);

}  // namespace rt
