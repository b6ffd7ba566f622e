#include "runtime/base/failure.h"

#include <cerrno>
#include <cstring>

namespace rt {

namespace {

std::string Describe(const std::string& action, const std::string& dos_path,
                     const std::string& cause) {
  std::string what = action;
  if (!dos_path.empty()) what += " " + dos_path;
  if (!cause.empty()) what += ": " + cause;
  return EscapeControls(what);
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

Failure::Failure(std::string action, std::string dos_path, std::string cause, int status)
    : std::runtime_error(Describe(action, dos_path, cause)),
      action_(std::move(action)),
      dos_path_(std::move(dos_path)),
      cause_(std::move(cause)),
      status_(status) {}

void EndProgram(int status) { throw ProgramEnd{status}; }

void Fail(std::string action, std::string dos_path, std::string cause) {
  throw Failure(std::move(action), std::move(dos_path), std::move(cause));
}

void Refuse(std::string message) { throw Failure(std::move(message), "", "", 2); }

std::string CauseOf(int errno_value) {
  switch (errno_value) {
    case ENOENT: return "no such file";
    case ENOTDIR: return "no such directory";
    case EISDIR: return "is a directory, not a file";
    case EACCES:
    case EPERM: return "access denied";
    case ENOSPC: return "disk full";
    case EDQUOT: return "disk quota exceeded";
    case EIO: return "input/output error";
    case EROFS: return "write-protected";
    case EEXIST: return "file exists";
    case EINVAL: return "invalid file name";
    case ENAMETOOLONG: return "name too long";
    case EFBIG: return "file too large";
    case kNotAFile: return "not a file (a pipe or a device)";
    case kNotALockFile: return "not a regular file (a link, a folder, a pipe or a device)";
    default: return std::strerror(errno_value);
  }
}

}  // namespace rt
