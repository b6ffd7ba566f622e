// A whole analysis of the largest diet record the tables take (10 days of 6
// meals of 15 entries: 900 food records read, shown and counted), against
// the floor of reading the same files, in the same order, in one process.
//
//   dietscan_bench [benchmark flags]      the two measurements
//   dietscan_bench --write-suite DIR      only builds the suite in DIR (for
//                                         timing the executable itself)
//
// The suite is the sample suite's food database and settings with a
// generated record for user 123456789.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dietscan/dietscan.h"
#include "runtime/failure.h"
#include "runtime/filesystem.h"
#include "runtime/files.h"
#include "runtime/keyboard.h"
#include "runtime/pause.h"
#include "runtime/program.h"
#include "runtime/screen.h"
#include "runtime/screen_log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDays = 10;
constexpr int kEntriesPerMeal = 15;

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The files a run reads, in the order it reads them: host paths, and the
// DOS paths the program names them by.
struct Suite {
  fs::path dir;
  std::vector<std::string> reads;
  std::vector<std::string> dos_reads;
};

Suite BuildSuite(const fs::path& dir) {
  Suite suite{dir, {}, {}};
  const fs::path sample = ZELMORA_SAMPLE_SUITE;
  fs::create_directories(dir);
  fs::copy(sample / "aNEW#", dir / "aNEW#",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  Write(dir / "xcolor", "N\r\n");
  Write(dir / "tempstor" / "ssn", "123456789\r\n");
  const fs::path stem = dir / "MORVADEX";
  Write(stem / "12345678.9G", std::to_string(kDays) + "\r\n");
  suite.reads = {(dir / "xcolor").string(), (dir / "tempstor" / "ssn").string(),
                 (stem / "12345678.9G").string()};
  suite.dos_reads = {"xcolor", "tempstor\\ssn", "MORVADEX\\12345678.9G"};
  for (int d = 1; d <= kDays; ++d) {
    Write(stem / ("12345678.9F" + std::to_string(d)), "15,15,15,15,15,15\r\n");
    suite.reads.push_back((stem / ("12345678.9F" + std::to_string(d))).string());
    suite.dos_reads.push_back("MORVADEX\\12345678.9F" + std::to_string(d));
  }
  static const char* const kMeasures[] = {"a cup", "a teaspoon", "a tablespoon", "an ounce",
                                          "a gram", "a standard serving",
                                          "a single item as sold", "150"};
  std::vector<std::string> foods, dos_foods;
  int serial = 0;
  for (int d = 1; d <= kDays; ++d) {
    std::string entries;
    for (int k = 0; k < 6 * kEntriesPerMeal; ++k, ++serial) {
      const int code = serial * 7 % 700 + 1;  // every code, in a scattered order
      const int block = (code + 49) / 50 * 50;
      const std::string amount = std::to_string(serial % 4 + 1) + ".5";
      entries += Pad("FOOD NUMBER " + std::to_string(code), 60) +
                 Pad(Pad("", 3 - std::to_string(code).size()) + std::to_string(code), 20) +
                 Pad(amount, 20) + kMeasures[serial % 8] + "\r\n";
      foods.push_back((dir / "aNEW#" / std::to_string(block) / std::to_string(code)).string());
      dos_foods.push_back("aNEW#\\" + std::to_string(block) + "\\" + std::to_string(code));
    }
    Write(stem / ("12345678.9E" + std::to_string(d)), entries);
    suite.reads.push_back((stem / ("12345678.9E" + std::to_string(d))).string());
    suite.dos_reads.push_back("MORVADEX\\12345678.9E" + std::to_string(d));
  }
  suite.reads.insert(suite.reads.end(), foods.begin(), foods.end());
  suite.dos_reads.insert(suite.dos_reads.end(), dos_foods.begin(), dos_foods.end());
  return suite;
}

const Suite& SharedSuite() {
  static const Suite suite = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dietscan-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { fs::remove_all(SharedSuite().dir); });
    return BuildSuite(pattern);
  }();
  return suite;
}

// The whole program as its main runs it, the screen log going to a file.
void BM_DietScanLargestRecord(benchmark::State& state) {
  const Suite& suite = SharedSuite();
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
  state.counters["entries"] = kDays * 6 * kEntriesPerMeal;
}
BENCHMARK(BM_DietScanLargestRecord)->Unit(benchmark::kMillisecond);

// The floor: every file the run reads, read whole, once per reading.
void BM_ReadSameFiles(benchmark::State& state) {
  const Suite& suite = SharedSuite();
  rt::RealFileSystem real;
  std::string contents;
  for (auto _ : state) {
    size_t bytes = 0;
    for (const std::string& path : suite.reads) {
      if (real.ReadAll(path, &contents) != 0) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
      }
      bytes += contents.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["files"] = static_cast<double>(suite.reads.size());
}
BENCHMARK(BM_ReadSameFiles)->Unit(benchmark::kMillisecond);

// The same files opened by their DOS paths through the run-time's channels,
// the first field of each read: the file work of a run without its screens,
// arithmetic and results.
void BM_ReadSameFilesThroughChannels(benchmark::State& state) {
  const Suite& suite = SharedSuite();
  rt::RealFileSystem real;
  for (auto _ : state) {
    rt::Files files(real, suite.dir.string());
    size_t bytes = 0;
    try {
      for (const std::string& path : suite.dos_reads) {
        files.OpenFile(path, 2, rt::Files::Mode::kInput);
        bytes += files.ReadTextField(2).size();
        files.CloseFile(2);
      }
    } catch (const rt::Failure& failure) {
      state.SkipWithError(failure.what());
      return;
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadSameFilesThroughChannels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-suite") {
    BuildSuite(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
