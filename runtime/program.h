#pragma once
// What a program is handed: the screen, the keyboard, the files and the
// command interpreter, and the ending of a program in one place.

#include <functional>
#include <ostream>
#include <string>

namespace rt {

class Screen;
class Keyboard;
class FileSystem;
class Files;
class Pacer;
class CommandInterpreter;

struct Runtime {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& fs;
  Files& files;
  Pacer& pacer;
  CommandInterpreter& commands;
  std::string root;  // host path of the current directory (drive C:)
};

// Runs `body` and gives the exit status: the status of EndProgram, 0 when
// the body returns, 1 after a Failure, which is reported as one line
// "<program>: <what>" on `err`. The display gets its Finish on every path.
int RunProgram(Runtime& runtime, std::ostream& err, const std::string& program,
               const std::function<void(Runtime&)>& body);

// The real environment: the current directory, a Terminal when standard
// output is a tty (else the screen log on standard output), terminal keys
// when both are ttys (else scripted lines), the real file system.
// Answers --help and --version (exit 0) and refuses any other argument
// (exit 2) as AnswerCommandLine does. A failed write to standard output (the
// help, the version, the screen log) makes a run that did not fail
// otherwise end with status 1 and a message on standard error.
int RunMain(int argc, char** argv, const std::string& program, const std::string& usage,
            const std::function<void(Runtime&)>& body);

}  // namespace rt
