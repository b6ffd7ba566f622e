#pragma once
// Dispatch(n, routines): n from 1 to the count runs the n-th routine, which
// returns to the step after; any other n goes on at once.

#include <cmath>
#include <functional>
#include <initializer_list>

#include "runtime/text/numbers.h"

namespace rt {

inline void Dispatch(double n, std::initializer_list<std::function<void()>> routines) {
  const double k = NearestWhole(n);
  if (!(k >= 1) || k > static_cast<double>(routines.size())) return;
  (*(routines.begin() + static_cast<long>(k) - 1))();
}

}  // namespace rt
