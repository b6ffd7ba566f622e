#pragma once
// The dialogues' pauses: an empty loop of a number of steps, given a length
// in time by the Pacer: 1 ms a step on a terminal, no time when the keys are
// scripted or the screen is logged.

namespace rt {

class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual void Wait(double steps) = 0;
};

class NoPacer : public Pacer {
 public:
  void Wait(double) override {}
};

class MillisecondPacer : public Pacer {
 public:
  void Wait(double steps) override;
};

}  // namespace rt
