// Builds a suite for tools/bench-dietscan and lists the files a run reads.
//
//   dietscan_bench_suite DIR [DAYS MEALS ENTRIES [FOOD_BYTES]]
//
// Writes the suite to DIR (by default 10 days of 6 meals of 15 entries, the
// largest record the tables take) and prints to standard output one line
// "R <path>" for each file the run reads, in reading order, with paths
// relative to DIR: what the floor program reads.

#include <cstdlib>
#include <iostream>
#include <string>

#include "dietscan/bench/bench_suite.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5 && argc != 6) {
    std::cerr << "usage: dietscan_bench_suite DIR [DAYS MEALS ENTRIES [FOOD_BYTES]]\n";
    return 2;
  }
  dietscan::bench::SuiteShape shape;
  if (argc >= 5) {
    shape.days = std::atoi(argv[2]);
    shape.meals = std::atoi(argv[3]);
    shape.entries_per_meal = std::atoi(argv[4]);
  }
  if (argc == 6) shape.food_bytes = std::strtoul(argv[5], nullptr, 10);
  try {
    const auto suite = dietscan::bench::BuildSuite(argv[1], ZELMORA_SAMPLE_SUITE, shape);
    for (const std::string& path : suite.reads) std::cout << "R " << path << "\n";
  } catch (const std::exception& error) {
    std::cerr << "dietscan_bench_suite: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
