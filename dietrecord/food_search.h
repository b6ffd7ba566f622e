#pragma once
// Foods found by words of their names.

#include <string>
#include <string_view>
#include <vector>

#include "dietrecord/food_book.h"

namespace dietrecord {

// The words of the texts (split at blanks), as code page 437 in lower case.
std::vector<std::string> SearchWords(const std::vector<std::string>& cp437_texts);

// The foods whose names hold every word, in any order and case (a word as
// typed, its singular, a beginning of a name's word, or a synonym; a number
// also as the code it names, see CodeOfWord): the plainest match first (the words
// whole words of the name, the name beginning with one, few other words
// besides those of how it comes or who prepared it, none naming another
// food of the database, a short name), then by code.
std::vector<const Food*> FindFoods(const std::vector<const Food*>& foods,
                                   const std::vector<std::string>& words);

// The food code a typed word names: a number of digits alone whose value,
// leading zeros aside, has 1 to 3 digits (0357 is 357); -1 otherwise.
int CodeOfWord(std::string_view word);

// One line of a found food (code page 437): its code, name, serving, the
// grams and food energy of a serving, and whether the household volume
// measures apply to it or it is counted in servings.
//   " 57  Milk whole 3.25% fat w/ add vit D   1 cup         244 g  148.8 kcal  by volume"
std::string FoundLine(const Food& food);

}  // namespace dietrecord
