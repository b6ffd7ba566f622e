#include "runtime/program/dispatch.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

TEST(Dispatch, RunsTheNthRoutineOrNone) {
  struct Case {
    double n;
    const char* ran;
  } cases[] = {{1, "a"}, {2, "b"}, {3, "c"}, {0, ""},   {4, ""},  {-1, ""},
               {2.6, "c"}, {2.5, "b"}, {0.5, ""}, {3.4, "c"}, {3.5, ""}, {1e30, ""}};
  for (const Case& c : cases) {
    std::string ran;
    Dispatch(c.n, {[&] { ran += "a"; }, [&] { ran += "b"; }, [&] { ran += "c"; }});
    EXPECT_EQ(ran, c.ran) << c.n;
  }
  std::string ran;
  Dispatch(std::nan(""), {[&] { ran += "a"; }});
  EXPECT_EQ(ran, "");
}

}  // namespace
}  // namespace rt
