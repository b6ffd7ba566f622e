#pragma once
// How the tests' messages show an entry and a diet (GoogleTest finds these
// by the type): every test that compares them includes this header.

#include <ostream>

#include "dietrecord/diet.h"
#include "suite/nutrients.h"

namespace dietrecord {

inline void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "{\"" << entry.description << "\", \"" << entry.code << "\", \"" << entry.amount << "\", \""
       << entry.measure << "\", \"" << entry.given << "\"}";
}

inline void PrintTo(const Diet& diet, std::ostream* out) {
  *out << diet.days << " days:";
  for (int d = 1; d <= diet.days; ++d) {
    for (int m = 1; m <= 6; ++m) {
      for (const Entry& entry : diet.meals[d][m]) {
        *out << " " << d << "/" << suite::kMealNames[m] << " ";
        PrintTo(entry, out);
      }
    }
  }
}

}  // namespace dietrecord
