#pragma once
// The frame of every program without a screen (dietrecord's runs outside
// its dialogue, dietreport): the real environment made once, every way a
// run can end caught in one place, and standard output written once and
// checked. The screen programs have theirs in program.h.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/program/command_line.h"

namespace rt {

class FileSystem;

// What a batch run hands back: its exit status and the bytes for standard
// output and standard error. They are written after the run, so that a run
// that fails leaves standard output empty.
struct BatchResult {
  int status = 0;
  std::string out, err;
};

// What a program's command line gives: the options to run with, or the
// answer already made (--help, --version, a refusal).
template <typename Options>
using Parsed = std::variant<Options, BatchResult>;

// The answer to a command line (AnswerCommandLine): the help or the version
// (status 0), or its refusal (status 2); nothing when the program is to run.
std::optional<BatchResult> CommandLineAnswer(const CommandLine& line, std::string_view program,
                                             std::string_view usage,
                                             std::span<const OptionSpec> options);
// A refusal of the program's own checks of its options, as the command
// line's own refusals read (RefusalText), status 2.
BatchResult Refusal(std::string_view program, std::string_view complaint);

// The surroundings the frame makes for a run.
struct BatchRuntime {
  FileSystem& fs;
  std::string root;  // host path of the current directory
};

using BatchBody = std::function<BatchResult(BatchRuntime&)>;

// Runs `body` and gives what it hands back; a Failure gives its status and
// the line "<program>: <what>" (its code page 437 bytes as UTF-8, as the
// suite's texts reach a terminal), running out of memory status 1 and
// "<program>: out of memory". Nothing of standard output is kept then.
BatchResult RunBatchBody(BatchRuntime& runtime, const std::string& program,
                         const BatchBody& body);

// The whole frame: the start every program makes (ProgramStart, program.h:
// SIGXFSZ ignored, standard output checked, the signals' cleanup, the
// current directory), the real file system on that directory, RunBatchBody,
// and then its out on standard output and its err on standard error. The
// exit status is the run's, or 1 when the run ended with 0 but a write to
// standard output failed (told on standard error).
int RunBatch(const std::string& program, const BatchBody& body);

// The answer of a command line (--help, --version, a refusal) written as it
// stands, with no directory looked at; its status, or 1 when that was 0 and
// standard output could not be written.
int WriteAnswer(const std::string& program, const BatchResult& answer);
// RunBatch for a command line read first: its answer (WriteAnswer), or else
// `body` run with the options.
template <typename Options, typename Body>
int RunBatch(const std::string& program, const Parsed<Options>& parsed, const Body& body) {
  if (const BatchResult* answered = std::get_if<BatchResult>(&parsed)) {
    return WriteAnswer(program, *answered);
  }
  const Options& options = std::get<Options>(parsed);
  return RunBatch(program, BatchBody([&](BatchRuntime& runtime) { return body(options, runtime); }));
}

}  // namespace rt
