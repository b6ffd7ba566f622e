#include "runtime/testing/virtual_terminal.h"

#include <algorithm>

namespace rt::testing {

namespace {
// ANSI colour numbers back to PC ones (red and blue swap, so do cyan and brown).
constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

int VirtualTerminal::attribute() const { return (blink_ ? 0x80 : 0) | bg_ << 4 | fg_; }

void VirtualTerminal::Resize(int rows, int columns) {
  std::vector<Cell> cells(static_cast<std::size_t>(rows * columns));
  for (int r = 1; r <= std::min(rows, rows_); ++r) {
    for (int c = 1; c <= std::min(columns, columns_); ++c) {
      cells[static_cast<std::size_t>((r - 1) * columns + (c - 1))] = cells_[Index(r, c)];
    }
  }
  rows_ = rows;
  columns_ = columns;
  cells_ = std::move(cells);
  row_ = std::min(row_, rows_);
  column_ = std::min(column_, columns_);
  pending_wrap_ = false;
}

std::string VirtualTerminal::Row(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += Glyph(row, c);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VirtualTerminal::Text() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += Row(r) + "\n";
  return text;
}

bool VirtualTerminal::Shows(std::string_view text) const { return RowOf(text) != 0; }

int VirtualTerminal::RowOf(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (Row(r).find(text) != std::string::npos) return r;
  }
  return 0;
}

void VirtualTerminal::Feed(std::string_view bytes) {
  partial_.append(bytes);
  std::size_t at = 0;
  while (at < partial_.size()) {
    const std::size_t length = Take(partial_, at);
    if (length == 0) break;
    at += length;
  }
  partial_.erase(0, at);
}

std::size_t VirtualTerminal::Take(std::string_view bytes, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(bytes[at]);
  if (c == 0x1b) {
    if (at + 1 >= bytes.size()) return 0;
    if (bytes[at + 1] != '[') {
      unknown_.emplace_back(bytes.substr(at, 2));
      return 2;
    }
    std::size_t end = at + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
    if (end >= bytes.size()) return 0;
    Csi(bytes.substr(at + 2, end - at - 1));
    return end - at + 1;
  }
  switch (c) {
    case '\r':
      column_ = 1;
      pending_wrap_ = false;
      return 1;
    case '\n':
      LineFeed();
      return 1;
    case '\b':
      if (column_ > 1) --column_;
      pending_wrap_ = false;
      return 1;
    case '\t':
      column_ = std::min(columns_, (column_ - 1) / 8 * 8 + 9);
      return 1;
    case '\a':
      return 1;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7f) {
    unknown_.push_back(std::string(1, static_cast<char>(c)));
    return 1;
  }
  const std::size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
  if (at + length > bytes.size()) return 0;
  Print(std::string(bytes.substr(at, length)));
  return length;
}

void VirtualTerminal::Csi(std::string_view body) {
  const char final_byte = body.back();
  std::string_view text = body.substr(0, body.size() - 1);
  const bool private_mode = !text.empty() && text[0] == '?';
  if (private_mode) text.remove_prefix(1);
  std::vector<int> params;
  bool number = false;
  int value = 0;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
      number = true;
    } else if (ch == ';') {
      params.push_back(number ? value : -1);
      value = 0;
      number = false;
    } else {
      unknown_.push_back("\x1b[" + std::string(body));
      return;
    }
  }
  params.push_back(number ? value : -1);
  auto param = [&](std::size_t i, int otherwise) {
    return i < params.size() && params[i] >= 0 ? params[i] : otherwise;
  };
  auto count = [&] { return std::max(param(0, 1), 1); };
  if (private_mode) {
    if (param(0, 0) == 25 && (final_byte == 'h' || final_byte == 'l')) {
      cursor_visible_ = final_byte == 'h';
    } else {
      unknown_.push_back("\x1b[" + std::string(body));
    }
    return;
  }
  pending_wrap_ = false;
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::clamp(param(0, 1), 1, rows_);
      column_ = std::clamp(param(1, 1), 1, columns_);
      break;
    case 'A': row_ = std::max(1, row_ - count()); break;
    case 'B': row_ = std::min(rows_, row_ + count()); break;
    case 'C': column_ = std::min(columns_, column_ + count()); break;
    case 'D': column_ = std::max(1, column_ - count()); break;
    case 'J':
      switch (param(0, 0)) {
        case 0: Erase(row_, column_, rows_, columns_); break;
        case 1: Erase(1, 1, row_, column_); break;
        default: Erase(1, 1, rows_, columns_); break;
      }
      break;
    case 'K':
      switch (param(0, 0)) {
        case 0: Erase(row_, column_, row_, columns_); break;
        case 1: Erase(row_, 1, row_, column_); break;
        default: Erase(row_, 1, row_, columns_); break;
      }
      break;
    case 'm': Sgr(params); break;
    default: unknown_.push_back("\x1b[" + std::string(body));
  }
}

void VirtualTerminal::Sgr(const std::vector<int>& params) {
  for (int p : params) {
    if (p <= 0) {
      fg_ = 7, bg_ = 0, blink_ = false;
    } else if (p == 5) {
      blink_ = true;
    } else if (p >= 30 && p <= 37) {
      fg_ = kPc[p - 30];
    } else if (p == 39) {
      fg_ = 7;
    } else if (p >= 90 && p <= 97) {
      fg_ = kPc[p - 90] + 8;
    } else if (p >= 40 && p <= 47) {
      bg_ = kPc[p - 40];
    } else if (p == 49) {
      bg_ = 0;
    } else {
      unknown_.push_back("SGR " + std::to_string(p));
    }
  }
}

void VirtualTerminal::Erase(int from_row, int from_column, int to_row, int to_column) {
  for (int r = from_row; r <= to_row; ++r) {
    const int first = r == from_row ? from_column : 1;
    const int last = r == to_row ? to_column : columns_;
    for (int c = first; c <= last; ++c) cells_[Index(r, c)] = Cell{" ", bg_ << 4 | 7};
  }
}

void VirtualTerminal::LineFeed() {
  pending_wrap_ = false;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.resize(static_cast<std::size_t>(rows_ * columns_));
  ++scrolls_;
}

void VirtualTerminal::Print(std::string glyph) {
  if (pending_wrap_) {
    column_ = 1;
    LineFeed();
  }
  cells_[Index(row_, column_)] = Cell{std::move(glyph), attribute()};
  if (column_ == columns_) {
    pending_wrap_ = true;
  } else {
    ++column_;
  }
}

}  // namespace rt::testing
