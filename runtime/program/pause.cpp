#include "runtime/program/pause.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace rt {

void MillisecondPacer::Wait(double steps) {
  // Whole steps only; a count below one (or not a number) takes no time.
  if (!(steps >= 1)) return;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::floor(steps)));
}

}  // namespace rt
