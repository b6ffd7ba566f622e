#include "dietscan/food_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "runtime/display/screen.h"
#include "suite/diet_record.h"

namespace dietscan {

namespace {

// The labelled lines of the food screen, each in a room of its own with
// its label in place, kept from record to record (one for each thread): a
// record's fields are written after the labels, which never change. Where
// each field's bytes go and come from is worked out once.
constexpr size_t kLineRoom = 64;
// A field of at most this many bytes is copied with one move of this
// size, from a copy of the record with room after its end (the bytes past
// the field are not shown).
constexpr size_t kShortCopy = 8;
// Records up to this size are copied so; longer ones are read in place.
constexpr size_t kPaddedRecord = 256;

struct FoodScreenRoom {
  struct Line {
    size_t label;  // its size
    size_t start;  // Columns(record, column, width): the start and most bytes
    size_t width;
    bool in_room;  // the label and a short copy or the whole field fit the room
  };
  FoodScreenRoom();
  FoodScreenRoom(const FoodScreenRoom&) = delete;
  FoodScreenRoom& operator=(const FoodScreenRoom&) = delete;

  std::array<Line, kFoodRecordFields.size()> plan;
  std::array<std::array<char, kLineRoom>, kFoodRecordFields.size()> lines;
  std::array<std::string, kFoodRecordFields.size()> long_lines;  // those beyond the room
  // A record of at least `whole_size` bytes (and at most kPaddedRecord)
  // holds every field whole: its lines are always `whole_texts` (but for
  // the record itself), only their fields' bytes change. SIZE_MAX when a
  // line is beyond the room.
  size_t whole_size = 0;
  FoodScreenTexts whole_texts;
  FoodScreenTexts texts;  // the last record's lines
  bool texts_whole = false;  // they are whole_texts
};

FoodScreenRoom::FoodScreenRoom() : lines{} {
  for (size_t i = 0; i < kFoodRecordFields.size(); ++i) {
    const FoodRecordField& field = kFoodRecordFields[i];
    Line& line = plan[i];
    line.label = field.label.size();
    line.start = static_cast<size_t>(std::max(field.column, 1L) - 1);
    line.width = static_cast<size_t>(std::max(field.width, 0L));
    line.in_room = line.label + std::max(line.width, kShortCopy) <= kLineRoom;
    if (line.in_room) {
      std::memcpy(lines[i].data(), field.label.data(), line.label);
      whole_size = std::max(whole_size, line.start + line.width);
      whole_texts[i + 1] = std::string_view(lines[i].data(), line.label + line.width);
    } else {
      whole_size = SIZE_MAX;
    }
  }
}

FoodScreenRoom& Room() {
  thread_local FoodScreenRoom room;
  return room;
}

}  // namespace

void ShowFoodRecord(rt::Files& files, rt::Screen& screen, const DietListing& listing,
                    FoodComposition& food) {
  ReadFoodRecord(files, Columns(listing.current_entry, 61, 3), food);
  screen.ClearScreen();
  // One batch of the last 24 lines only: each takes at least a row, so
  // they fill the rows above the cursor's last row, and every earlier line
  // would scroll away under them. On the cleared screen the earlier lines
  // leave nothing, so they are only moved past, never written.
  const FoodScreenTexts& lines = FoodScreenLinesOf(food.food_record);
  constexpr size_t kShown = rt::Screen::kRows - 1;
  const size_t first = lines.size() > kShown ? lines.size() - kShown : 0;
  screen.PrintLines(std::span(lines).subspan(first));
}

const FoodScreenTexts& FoodScreenLinesOf(std::string_view record) {
  FoodScreenRoom& room = Room();
  const size_t size = record.size();
  std::array<char, kPaddedRecord + kShortCopy> padded;
  const bool is_padded = size <= kPaddedRecord;
  if (is_padded) {
    std::memcpy(padded.data(), record.data(), size);
    std::memset(padded.data() + size, ' ', kShortCopy);
  }
  if (is_padded && size >= room.whole_size) {
    for (size_t i = 0; i < kFoodRecordFields.size(); ++i) {
      const FoodScreenRoom::Line& plan = room.plan[i];
      char* const field = room.lines[i].data() + plan.label;
      if (plan.width <= kShortCopy) {
        std::memcpy(field, padded.data() + plan.start, kShortCopy);
      } else {
        std::memcpy(field, record.data() + plan.start, plan.width);
      }
    }
    if (!room.texts_whole) room.texts = room.whole_texts;
    room.texts_whole = true;
    room.texts[0] = record;
    return room.texts;
  }
  FoodScreenTexts& texts = room.texts;
  room.texts_whole = false;
  texts[0] = record;
  for (size_t i = 0; i < kFoodRecordFields.size(); ++i) {
    const FoodScreenRoom::Line& plan = room.plan[i];
    const size_t length = plan.start < size ? std::min(plan.width, size - plan.start) : 0;
    if (!plan.in_room) {
      std::string& line = room.long_lines[i];
      line.assign(kFoodRecordFields[i].label);
      line.append(record.substr(std::min(plan.start, size), length));
      texts[i + 1] = line;
      continue;
    }
    char* const line = room.lines[i].data();
    if (length > 0) {
      if (plan.width <= kShortCopy && is_padded) {
        std::memcpy(line + plan.label, padded.data() + plan.start, kShortCopy);
      } else {
        std::memcpy(line + plan.label, record.data() + plan.start, length);
      }
    }
    texts[i + 1] = std::string_view(line, plan.label + length);
  }
  return texts;
}

}  // namespace dietscan
