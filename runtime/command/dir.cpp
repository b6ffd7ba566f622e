#include <time.h>

#include <cstdarg>
#include <cstdio>

#include "runtime/command/shell_commands.h"
#include "runtime/display/screen.h"

namespace rt {

std::string ColumnText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

namespace {

// "C:\MORVADEX\COMPACT": the directory below its drive's folder, with the
// names as found on disk.
std::string DirectoryTitle(const DosTarget& target) {
  std::string below;
  if (target.dir_host.size() > target.drive_folder.size() &&
      target.dir_host.compare(0, target.drive_folder.size(), target.drive_folder) == 0) {
    below = target.dir_host.substr(target.drive_folder.size());
  }
  while (!below.empty() && below.front() == '/') below.erase(0, 1);
  for (char& c : below) {
    if (c == '/') c = '\\';
  }
  return UpperCase(std::string(1, target.drive) + ":\\" + below);
}

// "12345678 9          1234 03-17-87  09:05a"
std::string EntryLine(const DosEntry& entry) {
  const std::string shown = UpperCase(entry.name);
  const size_t dot = shown.rfind('.');
  const std::string name = dot == std::string::npos ? shown : shown.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : shown.substr(dot + 1);
  const std::string size = entry.info.is_directory
                               ? "<DIR>     "
                               : ColumnText("%10llu", static_cast<unsigned long long>(entry.info.size));
  const time_t when = static_cast<time_t>(entry.info.mtime);
  struct tm local{};
  localtime_r(&when, &local);
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  return ColumnText("%-8s %-3s%s  %02d-%02d-%02d  %02d:%02d%c", name.c_str(), extension.c_str(),
                size.c_str(), local.tm_mon + 1, local.tm_mday, local.tm_year % 100, hour,
                local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
}

}  // namespace

Outcome RunDir(ShellContext& context, const CommandArguments& arguments) {
  Screen& screen = context.screen;
  DosTarget target;
  if (!ParseTarget(context, arguments.empty() ? std::string() : arguments[0], &target)) {
    return Outcome::kFailed;
  }
  screen.PrintLine(std::string(" Volume in drive ") + target.drive + " has no label");
  screen.PrintLine(" Directory of " + DirectoryTitle(target));
  screen.PrintLine("");
  const std::vector<DosEntry> entries = MatchEntries(context, target, true);
  if (entries.empty()) {
    screen.PrintLine("File not found");
    return Outcome::kFailed;
  }
  for (const DosEntry& entry : entries) screen.PrintLine(EntryLine(entry));
  std::uint64_t free_bytes = 0;
  if (context.fs.FreeBytes(target.dir_host, &free_bytes) != 0) free_bytes = 0;
  screen.PrintLine(ColumnText("%9zu File(s) %10llu bytes free", entries.size(),
                          static_cast<unsigned long long>(free_bytes)));
  return Outcome::kDone;
}

}  // namespace rt
