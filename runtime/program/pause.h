#pragma once
// The dialogues' pauses: an empty loop of a number of steps, given a length
// in time by the Pacer: 1 ms a step on a terminal, no time when the keys are
// scripted or the screen is logged. Only on a terminal does a person watch
// the screen as it is drawn (Watched), so only there is time, or a key, given
// to read what would otherwise be replaced at once.

namespace rt {

class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual void Wait(double steps) = 0;
  virtual bool Watched() const { return false; }
};

class NoPacer : public Pacer {
 public:
  void Wait(double) override {}
};

class MillisecondPacer : public Pacer {
 public:
  void Wait(double steps) override;
  bool Watched() const override { return true; }
};

}  // namespace rt
