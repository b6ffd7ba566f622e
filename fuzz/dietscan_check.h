#pragma once
// What every run of the diet analysis must leave, whatever its input: it
// completes (status 0) with four whole result files of number texts, or it
// ends through a failure or a refusal (status 1 or 2) with no result file
// written; and never a temporary file left behind. The report of the
// results a whole run wrote takes them as one analysis: it is written, or
// refused only for an amount no food gives (negative, or beyond 10^9) or a
// negative day count, which food records and day counts as given can make.

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "dietreport/dietreport.h"
#include "dietscan/dietscan.h"
#include "fuzz/fuzz_runtime.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/text/numbers.h"

namespace fuzz {

inline const std::string kStem = "/zelmora-fuzz/suite/MORVADEX/12345678.9";

// Checks that `text` is lines of number texts, each ended by CRLF; gives
// their count.
inline long NumberLines(const std::string& text) {
  long lines = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) std::abort();
    const std::string line = text.substr(at, end - at);
    // A single's text, and a finite value.
    if (line.empty() || line.find_first_not_of(" -.0123456789E+") != std::string::npos ||
        !std::isfinite(rt::TextValue(line)))
      std::abort();
    ++lines;
    at = end + 2;
  }
  return lines;
}

inline void RunAndCheck(rt::MemoryFileSystem& fs) {
  const auto before = fs.Files();
  TrackingFileSystem tracking(fs);
  int status;
  {
    FuzzRuntime f(tracking);
    status = rt::RunProgram(f.runtime, f.err, "dietscan",
                            [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
  }
  // The files the run wrote, by the letter their name ends in.
  std::map<char, std::string> written;
  for (const auto& [path, text] : fs.Files()) {
    auto old = before.find(path);
    if (old != before.end() && old->second == text) continue;
    if (written.count(path.back())) std::abort();
    written[path.back()] = text;
  }
  if (!tracking.Leftovers().empty()) std::abort();  // a temporary left behind
  if (status != 0) {
    if (status != 1 && status != 2) std::abort();
    if (!written.empty()) std::abort();
    return;
  }
  if (written.size() != 4 || !written.count('H') || !written.count('L') || !written.count('M') ||
      !written.count('N'))
    std::abort();
  if (NumberLines(written['H']) != 156 || NumberLines(written['L']) != 26 ||
      NumberLines(written['M']) % 26 != 0 || NumberLines(written['N']) != 1)
    std::abort();

  const rt::BatchResult report = dietreport::RunDietReport({"--json"}, fs, "/zelmora-fuzz/suite");
  if (report.status != 0 && report.err.find(", is negative (") == std::string::npos &&
      report.err.find("more than any food gives") == std::string::npos &&
      report.err.find(", below 0") == std::string::npos)
    std::abort();
}

}  // namespace fuzz
