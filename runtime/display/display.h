#pragma once
// Something that shows a Screen: the terminal (terminal.h) or the screen log
// (screen_log.h). Neither knows about programs; both only read the grid.

namespace rt {

class Screen;

class Display {
 public:
  virtual ~Display() = default;
  // The grid or cursor changed. A terminal may draw now or later (coalescing).
  virtual void Changed(const Screen&) {}
  // The screen is about to be cleared; the grid still shows what was there.
  virtual void BeforeClear(const Screen&) {}
  // Bring what is shown up to date: before a key wait, a pause and at exit.
  virtual void Sync(const Screen&) {}
  // The program is ending (normally or through a failure): the last sync.
  virtual void Finish(const Screen& screen) { Sync(screen); }
};

}  // namespace rt
