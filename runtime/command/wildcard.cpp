#include "runtime/command/wildcard.h"

namespace rt {

namespace {

struct Parts {
  std::string_view name, extension;
  bool has_dot = false;
};

Parts Split(std::string_view text) {
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}, false};
  return {text.substr(0, dot), text.substr(dot + 1), true};
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchPart(std::string_view pattern, std::string_view part) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      // The part is used up: only "?" (matching nothing) and "*" may follow.
      for (size_t j = i; j < pattern.size(); ++j) {
        if (pattern[j] == '*') return true;
        if (pattern[j] != '?') return false;
      }
      return true;
    }
    if (p != '?' && Fold(p) != Fold(part[i])) return false;
  }
  return i == part.size();
}

std::string ApplyPart(std::string_view pattern, std::string_view part) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') {
      if (i < part.size()) out += part.substr(i);
      break;
    }
    if (p == '?') {
      if (i < part.size()) out += part[i];
    } else {
      out += p;
    }
  }
  return out;
}

}  // namespace

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*") return true;
  const Parts p = Split(pattern);
  const Parts n = Split(name);
  return MatchPart(p.name, n.name) && MatchPart(p.extension, n.extension);
}

bool MatchesEveryName(std::string_view pattern) {
  if (pattern == "*") return true;
  const Parts p = Split(pattern);
  return p.has_dot && p.name.starts_with('*') && p.extension.starts_with('*');
}

std::string ApplyDosPattern(std::string_view pattern, std::string_view name) {
  if (MatchesEveryName(pattern)) return std::string(name);
  const Parts p = Split(pattern);
  const Parts n = Split(name);
  std::string out = ApplyPart(p.name, n.name);
  const std::string extension = ApplyPart(p.extension, n.extension);
  if (!extension.empty()) out += "." + extension;
  return out;
}

}  // namespace rt
