#pragma once
// The walk of a diet record in the analysis's order, and every entry's
// portion and accumulation on the way: the one loop that decides which
// entry counts in which meal of which day, shared by the analysis (which
// lists each entry and shows its food on the screen as it goes) and by the
// report's food sources (which only read them).

#include <type_traits>

#include "suite/diet_listing.h"
#include "suite/diet_record.h"
#include "suite/food_record.h"
#include "suite/nutrient_totals.h"
#include "suite/portion.h"

namespace suite {

// Every entry of `record`, day by day (the running numbers of a day start
// again from 1), meal by meal, entry by entry. For each day the listing's
// current day is set and `on_day(day)` called; for each entry
// `put_in_hand(meal, entry)` makes it the listing's entry in hand
// (PutEntryInHand of diet_listing.h, or more) and `read_food()` reads its food record into
// `food` (ReadFoodRecord, or more); then its portion is converted and it is
// added to the totals of each meal whose range of running numbers holds it,
// `on_added(totals, meal)` called after each addition (totals.entry_amounts then
// holds what the entry gave; an `on_added` that also takes the Portion gets
// the entry's portion as a third argument). Gives the totals.
template <class OnDay, class PutInHand, class ReadFood, class OnAdded>
NutrientTotals WalkDiet(const DietRecord& record, RatioTable ratios, DietListing& listing,
                        FoodComposition& food, OnDay on_day, PutInHand put_in_hand,
                        ReadFood read_food, OnAdded on_added) {
  Portion portion;
  NutrientTotals totals;
  const float days = record.day_count;
  for (float day = 1; day <= days; day = day + 1) {
    listing.current_day = day;
    on_day(day);
    for (int m = 1; m <= 6; ++m) {
      const float entries = record.meal_entry_count[m][Cell(day)];
      for (float e = 1; e <= entries; e = e + 1) {
        put_in_hand(m, e);
        read_food();
        ConvertPortion(listing, food, record, ratios, portion);
        for (int k = 1; k <= 6; ++k) {
          if (portion.in_meal[k]) {
            AccumulateEntry(listing.current_day, static_cast<float>(k), food, portion, totals);
            if constexpr (std::is_invocable_v<OnAdded, const NutrientTotals&, int, const Portion&>) {
              on_added(static_cast<const NutrientTotals&>(totals), k,
                       static_cast<const Portion&>(portion));
            } else {
              on_added(static_cast<const NutrientTotals&>(totals), k);
            }
          }
        }
      }
    }
    portion.day_entry_number = 0;
  }
  return totals;
}

}  // namespace suite
