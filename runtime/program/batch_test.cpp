#include "runtime/program/batch.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/testing/memory_filesystem.h"

namespace rt {
namespace {

// Every way a batch run ends, as the frame hands it on: what the run gave,
// or a failure's status and one line (the suite's code page 437 text as
// UTF-8), and never what the run would have written to standard output.
TEST(RunBatchBody, EachEndingIsOneResult) {
  struct Case {
    std::string name;
    std::function<BatchResult(BatchRuntime&)> body;
    BatchResult expected;
  };
  const std::vector<Case> cases = {
      {"done", [](BatchRuntime& r) { return BatchResult{0, r.root + "\n", "warning\n"}; },
       {0, "/suite\n", "warning\n"}},
      {"refused", [](BatchRuntime&) { return BatchResult{2, "", "test: no\n"}; },
       {2, "", "test: no\n"}},
      {"a failing operation",
       [](BatchRuntime&) -> BatchResult {
         throw Failure("cannot open", "MORVADEX\\Cr\x8Ame", "no such file");
       },
       {1, "", "test: cannot open MORVADEX\\Cr\xC3\xA8me: no such file\n"}},
      {"refused input",
       [](BatchRuntime&) -> BatchResult { Refuse("the user number is not possible"); },
       {2, "", "test: the user number is not possible\n"}},
      {"out of memory", [](BatchRuntime&) -> BatchResult { throw std::bad_alloc(); },
       {1, "", "test: out of memory\n"}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    BatchRuntime runtime{fs, "/suite"};
    const BatchResult result = RunBatchBody(runtime, "test", c.body);
    EXPECT_EQ(result.status, c.expected.status) << c.name;
    EXPECT_EQ(result.out, c.expected.out) << c.name;
    EXPECT_EQ(result.err, c.expected.err) << c.name;
  }
}

}  // namespace
}  // namespace rt
