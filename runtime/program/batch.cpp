#include "runtime/program/batch.h"

#include <csignal>
#include <iostream>
#include <new>
#include <sstream>

#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/program.h"
#include "runtime/text/cp437.h"

namespace rt {

std::optional<BatchResult> CommandLineAnswer(const CommandLine& line, std::string_view program,
                                             std::string_view usage,
                                             std::span<const OptionSpec> options) {
  std::ostringstream out, err;
  const std::optional<int> status = AnswerCommandLine(line, program, usage, options, out, err);
  if (!status) return std::nullopt;
  return BatchResult{*status, out.str(), err.str()};
}

BatchResult Refusal(std::string_view program, std::string_view complaint) {
  return {2, "", RefusalText(program, complaint)};
}

BatchResult RunBatchBody(BatchRuntime& runtime, const std::string& program,
                         const BatchBody& body) {
  try {
    return body(runtime);
  } catch (const Failure& failure) {
    return {failure.status(), "", program + ": " + Utf8OfCp437(failure.what()) + "\n"};
  } catch (const std::bad_alloc&) {
    return {1, "", program + ": out of memory\n"};
  }
}

int WriteAnswer(const std::string& program, const BatchResult& answer) {
  std::signal(SIGXFSZ, SIG_IGN);
  StandardOutput output;
  std::cout << answer.out;
  std::cerr << answer.err;
  return output.Finish(program, std::cerr, answer.status);
}

int RunBatch(const std::string& program, const BatchBody& body) {
  ProgramStart start(program);
  if (start.root().empty()) return start.Finish(1);
  RealFileSystem fs(start.root());
  BatchRuntime runtime{fs, start.root()};
  const BatchResult result = RunBatchBody(runtime, program, body);
  std::cout << result.out;
  std::cerr << result.err;
  return start.Finish(result.status);
}

}  // namespace rt
