#pragma once
// What a program is handed: the screen, the keyboard, the files and the
// pacer, and the ending of a program in one place. A program that runs disk
// commands gets the interpreter on top (runtime/command/command.h).

#include <functional>
#include <ostream>
#include <string>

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

// RunMain after the command line: for a program that reads options of its
// own and has answered --help, --version and its refusals itself. The same
// environment, signal handling and checked standard output.
int RunOnScreen(const std::string& program, const std::function<void(Runtime&)>& body);

}  // namespace rt
