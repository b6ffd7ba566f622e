// The diet analysis on a whole suite built from the input, in memory.
// The input is split at 0x00 bytes into: the user number file, the day-count
// file, then a meal-count file and an entry file for each day, and then food
// records, given to the codes 1, 2, 3, ... in their blocks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/dietscan_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts =
      fuzz::Split(std::string(reinterpret_cast<const char*>(data), size), '\0');
  rt::MemoryFileSystem fs;
  const std::string suite = "/zelmora-fuzz/suite";
  fs.AddFile(suite + "/xcolor", "N\r\n");
  fs.AddFile(suite + "/tempstor/ssn", parts[0]);
  std::size_t next = 1;
  if (next < parts.size()) fs.AddFile(fuzz::kStem + "G", parts[next++]);
  for (int day = 1; day <= 10 && next + 1 < parts.size(); ++day) {
    fs.AddFile(fuzz::kStem + "F" + std::to_string(day), parts[next++]);
    fs.AddFile(fuzz::kStem + "E" + std::to_string(day), parts[next++]);
  }
  for (int code = 1; next < parts.size() && code <= 700; ++code) {
    const int block = (code + 49) / 50 * 50;
    fs.AddFile(suite + "/aNEW#/" + std::to_string(block) + "/" + std::to_string(code),
               parts[next++]);
  }
  fuzz::RunAndCheck(fs);
  return 0;
}
