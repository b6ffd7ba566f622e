// The report over arbitrary result files: the input is split at "|" bytes
// into the H, L, M and N files (and the user number). Every run either
// writes a report and nothing on standard error, or exactly one line on
// standard error and nothing on standard output; a text report keeps to 79
// columns, and CSV and JSON hold no control byte but their line ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dietreport/dietreport.h"
#include "runtime/testing/memory_filesystem.h"

namespace {

int Columns(const std::string& line) {
  int columns = 0;
  for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

void Check(const rt::BatchResult& outcome, bool text) {
  if (outcome.status == 0) {
    if (outcome.out.empty() || !outcome.err.empty()) std::abort();
  } else {
    if ((outcome.status != 1 && outcome.status != 2) || !outcome.out.empty()) std::abort();
    if (outcome.err.rfind("dietreport: ", 0) != 0 || outcome.err.back() != '\n' ||
        outcome.err.find('\n') != outcome.err.size() - 1) {
      std::abort();
    }
    return;
  }
  size_t start = 0;
  while (start < outcome.out.size()) {
    size_t end = outcome.out.find('\n', start);
    if (end == std::string::npos) std::abort();  // every line ends
    const std::string line = outcome.out.substr(start, end - start);
    if (text && Columns(line) > 79) std::abort();
    for (char c : line) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\r') std::abort();
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t bar = bytes.find('|', start);
    parts.push_back(
        bytes.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    start = bar == std::string::npos ? bytes.size() : bar + 1;
  }
  const std::string ssn = bytes.substr(start);

  rt::MemoryFileSystem fs;
  fs.AddFile("/suite/tempstor/ssn", ssn.empty() ? "123456789" : ssn);
  const char letters[] = "HLMN";
  for (int i = 0; i < 4; ++i)
    fs.AddFile(std::string("/suite/MORVADEX/12345678.9") + letters[i], parts[i]);

  Check(dietreport::RunDietReport({}, fs, "/suite"), true);
  Check(dietreport::RunDietReport({"--ascii"}, fs, "/suite"), true);
  Check(dietreport::RunDietReport({"--csv"}, fs, "/suite"), false);
  Check(dietreport::RunDietReport({"--json"}, fs, "/suite"), false);
  Check(dietreport::RunDietReport({"--sex", "male", "--age", "40", "--meals", "--days"}, fs,
                                  "/suite"),
        true);
  Check(dietreport::RunDietReport({"--json", "--sex", "female", "--age", "2"}, fs, "/suite"),
        false);
  return 0;
}
