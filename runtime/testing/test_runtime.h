#pragma once
// A whole program inside a test: a virtual screen whose frames go to a
// screen log in memory, scripted keys, the real file system below a fresh
// temporary directory (removed at the end), and an instant pacer. The one
// place where tests assemble a Runtime (CommandTestRuntime adds the command
// interpreter for the disk programs).

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/display/screen_log.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/testing/scratch_directory.h"

namespace rt::testing {

class TestRuntime {
 public:
  // keys: the scripted input, one line per key or typed line.
  explicit TestRuntime(std::string keys = "");
  // Runs on a given file system (a FaultyFileSystem over real_fs(), say).
  TestRuntime(std::string keys, FileSystem& fs);
  ~TestRuntime();

  // The temporary directory that stands for the current directory.
  const std::string& dir() const { return dir_; }
  // Host files below dir(), by "/"-separated relative paths; parents made.
  void WriteFile(const std::string& relative, const std::string& contents);
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative);
  // Every file below dir() (relative paths, sorted): to see stray files.
  std::vector<std::string> ListAll() const;

  // Runs `body` like a program's main would and gives the exit status.
  int Run(const std::function<void(Runtime&)>& body);

  Runtime& runtime() { return *runtime_; }
  Keyboard& keyboard() { return keyboard_; }
  Screen& screen() { return screen_; }
  // The screen log written so far (frames, see screen_log.h).
  std::string log() const { return log_.str(); }
  // What was reported on standard error.
  std::string err() const { return err_.str(); }
  RealFileSystem& real_fs() { return real_fs_; }

 private:
  ScratchDirectory scratch_{"test"};  // removed last, after all that uses it
  std::string dir_;
  std::istringstream keys_;
  std::ostringstream log_;
  std::ostringstream err_;
  RealFileSystem real_fs_;
  Screen screen_;
  ScreenLog screen_log_{log_};
  ScriptedKeyboard keyboard_{keys_};
  NoPacer pacer_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace rt::testing
