// The cut of an arbitrary diet entry and food record: one day with one
// breakfast entry, both texts from the input (split at the first 0x00 byte).
// The entry's code columns point at the record when the entry is long enough.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/dietscan_check.h"

namespace {
std::string OneField(std::string text) {
  for (char& c : text) {
    if (c == ',' || c == '\r' || c == '\n' || c == '\x1a') c = ' ';
  }
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  std::string entry = OneField(input.substr(0, cut));
  const std::string record = cut == std::string::npos ? "" : OneField(input.substr(cut + 1));
  if (entry.size() >= 63) entry.replace(60, 3, " 57");
  if (entry.empty()) entry = " ";

  rt::MemoryFileSystem fs;
  const std::string suite = "/zelmora-fuzz/suite";
  fs.AddFile(suite + "/xcolor", "Y\r\n");
  fs.AddFile(suite + "/tempstor/ssn", "123456789\r\n");
  fs.AddFile(fuzz::kStem + "G", "1\r\n");
  fs.AddFile(fuzz::kStem + "F1", "1,0,0,0,0,0\r\n");
  fs.AddFile(fuzz::kStem + "E1", entry + "\r\n");
  fs.AddFile(suite + "/aNEW#/100/57", record + "\r\n");
  fuzz::RunAndCheck(fs);
  return 0;
}
