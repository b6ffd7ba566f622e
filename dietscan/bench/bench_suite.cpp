#include "dietscan/bench/bench_suite.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace dietscan::bench {

namespace fs = std::filesystem;

namespace {

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Lines of filler after the record, up to `bytes` in all.
void PadFile(const fs::path& path, size_t bytes) {
  const size_t size = fs::file_size(path);
  if (size >= bytes) return;
  std::string filler;
  filler.reserve(bytes - size);
  while (filler.size() < bytes - size) {
    const size_t left = bytes - size - filler.size();
    filler += left > 80 ? std::string(78, 'x') + "\r\n" : std::string(left, 'x');
  }
  std::ofstream(path, std::ios::binary | std::ios::app) << filler;
}

}  // namespace

Suite BuildSuite(const fs::path& dir, const fs::path& sample, const SuiteShape& shape) {
  Suite suite{dir, {}, 0};
  fs::create_directories(dir);
  fs::copy(sample / "aNEW#", dir / "aNEW#",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  Write(dir / "xcolor", "N\r\n");
  Write(dir / "tempstor" / "ssn", "123456789\r\n");
  Write(dir / "MORVADEX" / "12345678.9G", std::to_string(shape.days) + "\r\n");
  suite.reads = {"xcolor", "tempstor/ssn", "MORVADEX/12345678.9G"};

  std::string counts;
  for (int m = 1; m <= 6; ++m) {
    counts += (m > 1 ? "," : "") + std::to_string(m <= shape.meals ? shape.entries_per_meal : 0);
  }
  for (int d = 1; d <= shape.days; ++d) {
    const std::string name = "MORVADEX/12345678.9F" + std::to_string(d);
    Write(dir / name, counts + "\r\n");
    suite.reads.push_back(name);
  }
  static const char* const kMeasures[] = {"a cup", "a teaspoon", "a tablespoon", "an ounce",
                                          "a gram", "a standard serving",
                                          "a single item as sold", "150"};
  std::vector<std::string> foods;
  std::set<std::string> padded;
  int serial = 0;
  for (int d = 1; d <= shape.days; ++d) {
    std::string entries;
    for (int k = 0; k < shape.meals * shape.entries_per_meal; ++k, ++serial) {
      const int code = serial * 7 % 650 + 1;  // every food's code, in a scattered order
      const int block = (code + 49) / 50 * 50;
      const std::string number = std::to_string(code);
      const std::string amount = std::to_string(serial % 4 + 1) + ".5";
      entries += Pad("FOOD NUMBER " + number, 60) + Pad(Pad("", 3 - number.size()) + number, 20) +
                 Pad(amount, 20) + kMeasures[serial % 8] + "\r\n";
      const std::string food = "aNEW#/" + std::to_string(block) + "/" + number;
      foods.push_back(food);
      if (shape.food_bytes > 0 && padded.insert(food).second) PadFile(dir / food, shape.food_bytes);
    }
    const std::string name = "MORVADEX/12345678.9E" + std::to_string(d);
    Write(dir / name, entries);
    suite.reads.push_back(name);
  }
  suite.reads.insert(suite.reads.end(), foods.begin(), foods.end());
  suite.entries = serial;
  return suite;
}

}  // namespace dietscan::bench
