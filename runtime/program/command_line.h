#pragma once
// The command line of every program, and standard output checked to the end.
//
// Options are spelled as GNU programs spell them: every program has --help
// and --version, and a program may declare options of its own, flags
// (--ascii), options taking a value (--user NUMBER or --user=NUMBER) and
// options whose value may be left out (--sources, --sources NUTRIENT).
// Each is also taken as any shorter prefix that fits it alone (--he, --us);
// a full name is never ambiguous. The options are taken in order and the
// first that decides ends the scan, so "--help --version" shows the help
// and "--version --help" the version; an unknown option, a missing value and
// an ambiguous prefix decide as well ("--bogus --help" is refused). An
// option taking a value takes the next argument whatever it is ("--user
// --help" gives the value "--help"). Operands do not stop the scan ("foo
// --help" shows the help) and are refused only when no option decided;
// after "--" every argument is an operand. No program has one-letter
// options; a program takes operands only where it says so (the words of a
// search), and then checks them itself.
//
// glibc's getopt_long takes the same spellings but is not used: it writes
// its refusals itself, to stdio's stderr under argv[0] (opterr = 0 leaves an
// unknown and an ambiguous option indistinguishable), stops at the first
// operand when POSIXLY_CORRECT is set, keeps its state in globals and
// reorders argv.

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// An option of one program besides --help and --version.
struct OptionSpec {
  std::string_view name;         // without the "--"
  std::string_view value_name;   // e.g. "NUMBER" when it takes a value; empty for a flag
  std::string_view description;  // its line in the help
  // The value may be left out ("--sources" or "--sources CALO"): it is the
  // next argument only when that is not an option, which is unambiguous
  // because no program takes operands.
  bool value_optional = false;
};

// One of a program's own options as the command line gave it.
struct GivenOption {
  std::string_view name;  // the declared name, however the argument shortened it
  std::string value;      // for an option taking a value
};

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  // For kRefuse: what is wrong, e.g. "unrecognized option '--bogus'".
  std::string complaint;
  // For kRun: the program's own options, in the order given.
  std::vector<GivenOption> options;
  // For kRun, when operands are taken: the operands, in the order given.
  std::vector<std::string> operands;
};

// The arguments after the program's name; `options` are the program's own.
// Operands are refused ("extra operand 'foo'") unless `takes_operands`.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments,
                             std::span<const OptionSpec> options = {},
                             bool takes_operands = false);

// The help: `usage`, then the list of options (the program's own in their
// order, then --help and --version), one a line with aligned descriptions.
std::string HelpText(std::string_view usage, std::span<const OptionSpec> options = {});
// The version: the program, the suite's name and version, copyright, licence.
std::string VersionText(std::string_view program);
// A refusal: "<program>: <complaint>" and "Try '<program> --help' for more
// information.", two lines. Also for what a program's own checks refuse.
std::string RefusalText(std::string_view program, std::string_view complaint);

// Answers what the command line asks for: the help or the version on `out`,
// status 0; a refusal on `err`, status 2. Nothing, when the program is to
// run.
std::optional<int> AnswerCommandLine(const CommandLine& line, std::string_view program,
                                     std::string_view usage,
                                     std::span<const OptionSpec> options, std::ostream& out,
                                     std::ostream& err);

// A stream buffer that writes to a file descriptor and keeps the cause
// (errno) of its first failed write, which a stream's state alone loses.
// After a failure it writes nothing more. A write of kDirectBytes or more
// goes to the descriptor as it is, after what the buffer holds, instead of
// being copied through the buffer.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);
  ~DescriptorBuffer() override;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // 0, or the errno of the first write that failed.
  int error() const { return error_; }

  static constexpr std::streamsize kDirectBytes = 4096;

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  bool WritePending();
  // Writes all `count` bytes, as far as no write fails.
  bool WriteAll(const char* bytes, size_t count);
  int fd_;
  int error_ = 0;
  // Room for the small writes only (the large ones do not pass through it);
  // not cleared first: only what is written into it is read.
  static constexpr size_t kBufferBytes = 2 * kDirectBytes;
  std::unique_ptr<char[]> buffer_;
};

// Standard output for one run of a program: while it exists, std::cout
// writes through a DescriptorBuffer on descriptor 1.
class StandardOutput {
 public:
  // Also gives each of the descriptors 0, 1 and 2 that the program was
  // started without /dev/null (1 opened for reading, so that every write to
  // it fails and is reported): no file the program opens later can take
  // their place and receive the screen log.
  StandardOutput();
  ~StandardOutput();  // flushes and gives std::cout its own buffer back
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Flushes and gives the exit status: `status`, or 1 when it was 0 and a
  // write to standard output failed, reported as one line on `err`,
  // "<program>: cannot write to standard output: <cause>". A failure of the
  // run itself was reported already and keeps its own status and message.
  int Finish(const std::string& program, std::ostream& err, int status);

 private:
  DescriptorBuffer buffer_;
  std::streambuf* previous_;
};

// The status for a run whose standard output was `buffer`: as Finish.
int OutputStatus(DescriptorBuffer& buffer, const std::string& program, std::ostream& err,
                 int status);

}  // namespace rt
