#include "runtime/program/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "runtime/base/failure.h"

#ifndef ZELMORA_VERSION
#define ZELMORA_VERSION "unknown"
#endif

namespace rt {

namespace {

using Action = CommandLine::Action;

// An option as the parser knows it: a program's own (kRun), or the two
// that every program has.
struct KnownOption {
  std::string_view name;
  bool takes_value;
  Action action;
  bool value_optional = false;
};

std::vector<KnownOption> KnownOptions(std::span<const OptionSpec> options) {
  std::vector<KnownOption> known;
  for (const OptionSpec& option : options) {
    known.push_back(
        {option.name, !option.value_name.empty(), Action::kRun, option.value_optional});
  }
  known.push_back({"help", false, Action::kHelp});
  known.push_back({"version", false, Action::kVersion});
  return known;
}

CommandLine Refusal(std::string complaint) {
  return {Action::kRefuse, std::move(complaint), {}, {}};
}

// An argument shown in a refusal, with its control bytes escaped so that a
// typed escape sequence cannot act on the terminal.
std::string Quoted(std::string_view text) { return "'" + EscapeControls(text) + "'"; }

// "--" and the option's name (built by appending: GCC 12 sees a false
// overlap in the operator+ of a literal and a temporary).
std::string Spelled(std::string_view name) {
  std::string spelled = "--";
  spelled += name;
  return spelled;
}

// The option that `name` names: in full, or as the prefix of one option
// only. Otherwise the refusal, naming `argument`.
const KnownOption* OptionNamed(std::string_view name, std::string_view argument,
                               const std::vector<KnownOption>& known, std::string* complaint) {
  std::vector<const KnownOption*> fits;
  for (const KnownOption& option : known) {
    if (option.name == name) return &option;
    if (!name.empty() && option.name.starts_with(name)) fits.push_back(&option);
  }
  if (fits.size() == 1) return fits.front();
  if (fits.empty()) {
    *complaint = "unrecognized option " + Quoted(argument);
  } else {
    *complaint = "option " + Quoted(argument) + " is ambiguous; possibilities:";
    for (const KnownOption* option : fits) *complaint += " " + Quoted(Spelled(option->name));
  }
  return nullptr;
}

// A closed descriptor 0, 1 or 2 gets /dev/null.
int ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    // open gives the lowest free descriptor: `fd` itself.
    if (opened >= 0 && opened != fd) ::close(opened);
  }
  return STDOUT_FILENO;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments,
                             std::span<const OptionSpec> options, bool takes_operands) {
  const std::vector<KnownOption> known = KnownOptions(options);
  CommandLine line;
  std::optional<std::string_view> first_operand;
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool is_option = !options_end && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      if (!first_operand) first_operand = argument;
      if (takes_operands) line.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    // No program has a one-letter option; the first letter is the one named.
    if (argument[1] != '-') return Refusal("invalid option -- '" + std::string(1, argument[1]) + "'");

    const std::string_view text = argument.substr(2);
    const size_t equals = text.find('=');
    std::string complaint;
    const KnownOption* option = OptionNamed(text.substr(0, equals), argument, known, &complaint);
    if (option == nullptr) return Refusal(std::move(complaint));
    const std::string full_name = Quoted(Spelled(option->name));
    if (!option->takes_value && equals != std::string_view::npos) {
      return Refusal("option " + full_name + " doesn't allow an argument");
    }
    if (option->action != Action::kRun) return {option->action, {}, {}, {}};
    std::string value;
    if (equals != std::string_view::npos) {
      value = text.substr(equals + 1);
    } else if (option->value_optional) {
      const bool next_is_value = i + 1 < arguments.size() && !options_end &&
                                 !(arguments[i + 1].size() > 1 && arguments[i + 1][0] == '-');
      if (next_is_value) value = arguments[++i];
    } else if (option->takes_value) {
      if (i + 1 == arguments.size()) return Refusal("option " + full_name + " requires an argument");
      value = arguments[++i];
    }
    line.options.push_back({option->name, std::move(value)});
  }
  if (first_operand && !takes_operands) return Refusal("extra operand " + Quoted(*first_operand));
  return line;
}

std::string HelpText(std::string_view usage, std::span<const OptionSpec> options) {
  std::vector<std::pair<std::string, std::string_view>> rows;
  for (const OptionSpec& option : options) {
    std::string spelled = Spelled(option.name);
    if (option.value_optional) {
      spelled += " [" + std::string(option.value_name) + "]";
    } else if (!option.value_name.empty()) {
      spelled += " " + std::string(option.value_name);
    }
    rows.emplace_back(std::move(spelled), option.description);
  }
  rows.emplace_back("--help", "show this help and exit");
  rows.emplace_back("--version", "show the version and exit");
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string text(usage);
  text += "\nOptions:\n";
  for (const auto& [spelled, description] : rows) {
    text += "  " + spelled + std::string(width + 2 - spelled.size(), ' ');
    text += description;
    text += "\n";
  }
  return text;
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " (zelmora) " ZELMORA_VERSION "\n"
         "Copyright (C) 2026 ZELMORA developers.\n"
         "Free software under the MIT licence; there is NO WARRANTY, to the extent\n"
         "permitted by law.\n";
}

std::string RefusalText(std::string_view program, std::string_view complaint) {
  return std::string(program) + ": " + std::string(complaint) + "\nTry '" +
         std::string(program) + " --help' for more information.\n";
}

std::optional<int> AnswerCommandLine(const CommandLine& line, std::string_view program,
                                     std::string_view usage,
                                     std::span<const OptionSpec> options, std::ostream& out,
                                     std::ostream& err) {
  switch (line.action) {
    case Action::kRun:
      return std::nullopt;
    case Action::kHelp:
      out << HelpText(usage, options);
      return 0;
    case Action::kVersion:
      out << VersionText(program);
      return 0;
    case Action::kRefuse:
      err << RefusalText(program, line.complaint);
      return 2;
  }
  return 2;
}

DescriptorBuffer::DescriptorBuffer(int fd)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {
  setp(buffer_.get(), buffer_.get() + kBufferBytes);
}

DescriptorBuffer::~DescriptorBuffer() { WritePending(); }

bool DescriptorBuffer::WriteAll(const char* bytes, size_t count) {
  const char* next = bytes;
  const char* const end = bytes + count;
  while (error_ == 0 && next < end) {
    const ssize_t written = ::write(fd_, next, static_cast<size_t>(end - next));
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else if (written == 0) {
      error_ = EIO;
    } else {
      next += written;
    }
  }
  return error_ == 0;
}

bool DescriptorBuffer::WritePending() {
  WriteAll(pbase(), static_cast<size_t>(pptr() - pbase()));
  // What could not be written is dropped: the stream reports the failure.
  setp(buffer_.get(), buffer_.get() + kBufferBytes);
  return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  if (!WritePending()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize DescriptorBuffer::xsputn(const char* bytes, std::streamsize count) {
  if (count < kDirectBytes) return std::streambuf::xsputn(bytes, count);
  if (!WritePending() || !WriteAll(bytes, static_cast<size_t>(count))) return 0;
  return count;
}

int DescriptorBuffer::sync() { return WritePending() ? 0 : -1; }

int OutputStatus(DescriptorBuffer& buffer, const std::string& program, std::ostream& err,
                 int status) {
  buffer.pubsync();
  if (buffer.error() == 0 || status != 0) return status;
  err << program << ": cannot write to standard output: " << CauseOf(buffer.error()) << "\n";
  err.flush();
  return 1;
}

StandardOutput::StandardOutput()
    : buffer_(ReserveStandardDescriptors()), previous_(std::cout.rdbuf(&buffer_)) {}

StandardOutput::~StandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

int StandardOutput::Finish(const std::string& program, std::ostream& err, int status) {
  std::cout.flush();
  return OutputStatus(buffer_, program, err, status);
}

}  // namespace rt
