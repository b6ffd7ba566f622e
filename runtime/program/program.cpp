#include "runtime/program/program.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/base/cleanup.h"
#include "runtime/base/failure.h"
#include "runtime/display/display.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/display/screen_log.h"
#include "runtime/display/terminal.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/batch.h"
#include "runtime/program/command_line.h"
#include "runtime/program/pause.h"

namespace rt {

int RunProgram(Runtime& runtime, std::ostream& err, const std::string& program,
               const std::function<void(Runtime&)>& body) {
  int status = 0;
  std::string report;
  try {
    body(runtime);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const Failure& failure) {
    report = failure.what();
    status = failure.status();
  } catch (const std::bad_alloc&) {
    report = "out of memory";
    status = 1;
  } catch (const Interrupted&) {
    // Ctrl-C that a program asked to hear of and did not take up: it ends
    // the program as the interrupt would have, the terminal given back.
    status = 130;
  }
  // The last screen first, the terminal given back, and then the report on
  // a line of its own below it, where the shell's prompt follows.
  if (Display* display = runtime.screen.display()) display->Finish(runtime.screen);
  if (!report.empty()) err << program << ": " << report << "\n";
  err.flush();
  return status;
}

int RunMain(int argc, char** argv, const std::string& program, const std::string& usage,
            const std::function<void(Runtime&)>& body) {
  const CommandLine line = ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
  if (const std::optional<BatchResult> answer = CommandLineAnswer(line, program, usage, {})) {
    return WriteAnswer(program, *answer);
  }
  return RunOnScreen(program, body);
}

ProgramStart::ProgramStart(std::string program) : program_(std::move(program)) {
  std::signal(SIGXFSZ, SIG_IGN);
  InstallSignalCleanup();
  std::error_code error;
  root_ = std::filesystem::current_path(error).string();
  if (error) {
    root_.clear();
    std::cerr << program_ << ": cannot find the current directory: " << error.message() << "\n";
  }
}

int ProgramStart::Finish(int status) { return output_.Finish(program_, std::cerr, status); }

int RunOnScreen(const std::string& program, const std::function<void(Runtime&)>& body) {
  ProgramStart start(program);
  if (start.root().empty()) return start.Finish(1);
  const std::string& root = start.root();

  const bool tty_in = isatty(STDIN_FILENO) == 1;
  // A terminal that cannot take escapes (TERM=dumb, or none) gets the
  // screen log and lines, as a file or a pipe does.
  const bool draws = isatty(STDOUT_FILENO) == 1 && TermDraws(std::getenv("TERM"));

  RealFileSystem fs(root);
  Screen screen;
  std::unique_ptr<Display> display;
  if (draws) {
    display = std::make_unique<Terminal>(STDIN_FILENO, STDOUT_FILENO,
                                         ColoursWanted(std::getenv("NO_COLOR")));
  } else {
    display = std::make_unique<ScreenLog>(std::cout);
  }
  screen.SetDisplay(display.get());

  // Keys are read one at a time only where the Terminal has put the input
  // into raw mode; otherwise (a script, or a logged screen) a key is a line.
  std::unique_ptr<Keyboard> keyboard;
  if (tty_in && draws) {
    keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  } else {
    keyboard = std::make_unique<ScriptedKeyboard>(std::cin);
  }
  std::unique_ptr<Pacer> pacer;
  if (tty_in && draws) {
    pacer = std::make_unique<MillisecondPacer>();
  } else {
    pacer = std::make_unique<NoPacer>();
  }

  int status;
  {
    Files files(fs, root);
    Runtime runtime{screen, *keyboard, fs, files, *pacer, root};
    status = RunProgram(runtime, std::cerr, program, body);
  }
  screen.SetDisplay(nullptr);
  display.reset();  // restores the terminal
  return start.Finish(status);
}

}  // namespace rt
