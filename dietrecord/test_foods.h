#pragma once
// What the diet record tests build on: a suite in memory with a few foods,
// one counted by volume and one in servings, and its FoodBook.

#include <string>

#include "dietrecord/food_book.h"
#include "suite/test_fixtures.h"

namespace dietrecord::testing {

using suite::testing::Entry;
using suite::testing::Record;

// Foods of the serving-weight table's new numbers: 3 holds the ratio 1.89
// (a cup of it weighs 120 g), 1 holds 0 (counted in servings).
struct FoodSuite {
  FoodSuite() {
    s.Add("aNEW#/100/57", Record("Milk whole", "3", {{0, "244"}, {1, "215"}, {2, "148.8"}}) + "\r\n");
    s.Add("aNEW#/50/7", Record("Muffins oat bran", "1", {{0, "57"}, {2, "154"}}) + "\r\n");
    s.Add("aNEW#/700/700", Record("Weightless", "3", {{2, "10"}}) + "\r\n");
    s.Add("tempstor/ssn", "123456789\r\n");
    s.Add("xcolor", "N\r\n");
    s.fs.AddDirectory("/suite/MORVADEX");
  }
  suite::testing::MemorySuite s;
  FoodBook foods{s.files};
};

}  // namespace dietrecord::testing
