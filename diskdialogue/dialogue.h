#pragma once
// The dialogue idioms of the disk programs: Pause, MenuKey, ConfirmY and
// FileChoice. Both DISKSAVE and DISKLOAD use this one class; where their
// dialogues differ, the difference is a parameter here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/command/command.h"

namespace diskdialogue {

// What NamesOneFile shows for a name it refuses.
extern const char kNotOneFile[];
// What stands below a failed command's output on a terminal until a key is
// pressed.
extern const char kPressAKey[];

class Dialogue {
 public:
  explicit Dialogue(rt::CommandRuntime& runtime) : runtime_(runtime) {}

  // How a menu comes back after a refused key, once its message has stood
  // on a cleared screen for a pause.
  enum class Redraw {
    kClearFirst,          // the screen is cleared and the menu shown again
    kBelowMessage,        // the menu follows the message, from row 2
  };

  // Clears the screen, once what the last disk command printed has stood
  // long enough to be read where a person watches (a terminal): after a
  // failure until a key is pressed, below kPressAKey; otherwise for a moment
  // a line of it (kReadingStepsALine, kMostReadingSteps at most). Nothing
  // waits when the screen is logged or the keys scripted, nor once a line
  // has been typed below the output (the listing of FileChoice).
  void ClearScreen();

  // An empty loop of `count` steps of the pause counter, given its length in
  // time by the runtime's pacer; the screen is brought up to date first. No
  // key is read and the screen is left as it is.
  void Pause(float count);

  // Clears the screen, lets `show_menu` fill it and reads one key. The key
  // passes when the number it stands for lies within [lower, upper]; it is
  // then given back. A refused key gets `message` on row 1 of a cleared
  // screen, a pause of 2000 steps and the menu again, as `redraw` says.
  std::string MenuKey(double lower, double upper, std::string_view message,
                      const std::function<void()>& show_menu, Redraw redraw = Redraw::kClearFirst);

  // Reads one key into `confirmation_key`, "y" turned into "Y"; true when it
  // is then "Y". Every other key is a no.
  bool ConfirmY(std::string& confirmation_key);

  // Shows the listing's output from row 1, the instruction lines below it,
  // reads the file name at `prompt`, echoes it and asks for a Y. On any other
  // key it says so, pauses and starts again with the listing; it returns
  // only once the file is confirmed, with its name in `file_name`.
  void FileChoice(const rt::Command& listing, const std::vector<std::string>& instructions,
                  std::string_view prompt, std::string& file_name, std::string& confirmation_key);

  // True when the confirmed file name names files of the directory the
  // command puts it in. The name is judged as the drive resolves it, with
  // its trailing blanks dropped: an empty name, "." and "..", and a name
  // holding a "\" reach the directory itself or others of the drive (the
  // suite's own files among them). Such a name is refused on the screen,
  // below what stands there, with a pause, counts as a transfer that was not
  // done, and the caller hands no command for it. (A name of a subdirectory
  // is refused by the interpreter: copy and erase take files.)
  bool NamesOneFile(const std::string& file_name);

  // Hands the command to the interpreter and gives its outcome; a command
  // that fails makes the run's exit status 1.
  rt::Outcome RunCommand(const rt::Command& command);

  // 0 when every disk command of the run was done and no file name was
  // refused; 1 otherwise.
  int ExitStatus() const { return failures_ == 0 ? 0 : 1; }

  // Pause counts: after every error message, and after a "Thank you!".
  static constexpr float kErrorPause = 2000;
  static constexpr float kThanksPause = 500;
  // The pacer's steps (milliseconds on a terminal) given to read a
  // command's output: for each of its lines, and at most.
  static constexpr double kReadingStepsALine = 500;
  static constexpr double kMostReadingSteps = 3000;

 private:
  // What the last command printed, while no screen has replaced it.
  struct Unread {
    int lines;
    bool failed;
  };

  rt::CommandRuntime& runtime_;
  std::optional<Unread> unread_;
  float pause_counter_ = 0;
  int failures_ = 0;  // commands that failed, and names refused
};

}  // namespace diskdialogue
