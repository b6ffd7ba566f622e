#include "runtime/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>

#include "runtime/failure.h"

#ifndef ZELMORA_VERSION
#define ZELMORA_VERSION "unknown"
#endif

namespace rt {

namespace {

using Action = CommandLine::Action;

struct LongOption {
  std::string_view name;
  Action action;
};
constexpr std::array<LongOption, 2> kLongOptions = {{
    {"help", Action::kHelp},
    {"version", Action::kVersion},
}};

CommandLine Refusal(std::string complaint) { return {Action::kRefuse, std::move(complaint)}; }

// "--name" or "--name=value": the option it names, in full or by a prefix.
CommandLine LongOptionOf(std::string_view argument) {
  const std::string_view text = argument.substr(2);
  const size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  // The options start with different letters: a prefix fits one at most.
  const LongOption* found = nullptr;
  for (const LongOption& option : kLongOptions) {
    if (!name.empty() && option.name.substr(0, name.size()) == name) found = &option;
  }
  if (found == nullptr) return Refusal("unrecognized option '" + std::string(argument) + "'");
  if (equals != std::string_view::npos) {
    return Refusal("option '--" + std::string(found->name) + "' doesn't allow an argument");
  }
  return {found->action, {}};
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

constexpr char kOptionList[] =
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  std::optional<std::string_view> first_operand;
  bool options_end = false;
  for (const std::string_view argument : arguments) {
    const bool is_option = !options_end && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      if (!first_operand) first_operand = argument;
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    if (argument[1] == '-') return LongOptionOf(argument);
    // No program has a one-letter option; the first letter is the one named.
    return Refusal("invalid option -- '" + std::string(1, argument[1]) + "'");
  }
  if (first_operand) return Refusal("extra operand '" + std::string(*first_operand) + "'");
  return {};
}

std::optional<int> AnswerCommandLine(const std::vector<std::string_view>& arguments,
                                     const std::string& program, const std::string& usage,
                                     std::ostream& out, std::ostream& err) {
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.action) {
    case Action::kRun:
      return std::nullopt;
    case Action::kHelp:
      out << usage << kOptionList;
      return 0;
    case Action::kVersion:
      out << program << " (zelmora) " << ZELMORA_VERSION << "\n"
          << "Copyright (C) 2026 ZELMORA developers.\n"
          << "Free software under the MIT licence; there is NO WARRANTY, to the extent\n"
          << "permitted by law.\n";
      return 0;
    case Action::kRefuse:
      err << program << ": " << line.complaint << "\n"
          << "Try '" << program << " --help' for more information.\n";
      return 2;
  }
  return 2;
}

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() { WritePending(); }

bool DescriptorBuffer::WritePending() {
  const char* next = pbase();
  const char* const end = pptr();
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
  // What could not be written is dropped: the stream reports the failure.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  if (!WritePending()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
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
