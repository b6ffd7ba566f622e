// A whole analysis of the largest diet record the tables take (10 days of 6
// meals of 15 entries: 900 food records read, shown and counted) in one
// process, the screen log going to a file: for profiling the program's own
// work. tools/bench-dietscan compares the executable with its floor.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dietscan/bench/bench_suite.h"
#include "dietscan/dietscan.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/display/screen_log.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"

namespace {

namespace fs = std::filesystem;

const dietscan::bench::Suite& SharedSuite() {
  static const dietscan::bench::Suite suite = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dietscan-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { fs::remove_all(SharedSuite().dir); });
    return dietscan::bench::BuildSuite(pattern, ZELMORA_SAMPLE_SUITE, {});
  }();
  return suite;
}

// The whole program as its main runs it.
void BM_DietScanLargestRecord(benchmark::State& state) {
  const dietscan::bench::Suite& suite = SharedSuite();
  const std::string log_path = (suite.dir / "screen.log").string();
  for (auto _ : state) {
    rt::RealFileSystem real;
    rt::Screen screen;
    std::ofstream log(log_path, std::ios::binary | std::ios::trunc);
    rt::ScreenLog screen_log(log);
    screen.SetDisplay(&screen_log);
    std::istringstream no_keys;
    rt::ScriptedKeyboard keyboard(no_keys);
    rt::NoPacer pacer;
    rt::Files files(real, suite.dir.string());
    rt::Runtime runtime{screen, keyboard, real, files, pacer, suite.dir.string()};
    std::ostringstream err;
    const int status = rt::RunProgram(runtime, err, "dietscan",
                                      [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
    if (status != 0) {
      state.SkipWithError(("the run failed: " + err.str()).c_str());
      break;
    }
  }
  state.counters["entries"] = SharedSuite().entries;
}
BENCHMARK(BM_DietScanLargestRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
