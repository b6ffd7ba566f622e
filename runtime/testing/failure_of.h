#pragma once
// The message a failing operation ends a piece of code with, for the tests
// that check what it says.

#include <functional>
#include <string>

#include "runtime/base/failure.h"

namespace rt::testing {

// The message of the Failure `body` ends with, or "no failure".
inline std::string FailureOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

// The same with the Failure's exit status before the message ("2 <message>"
// for a refusal, "1 <message>" for a failed operation), or "no failure".
inline std::string StatusAndFailureOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return std::to_string(failure.status()) + " " + failure.what();
  }
  return "no failure";
}

}  // namespace rt::testing
