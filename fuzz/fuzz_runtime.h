#pragma once
// A whole program's services over a file system in memory: no display, no
// keys unless given, an instant pacer. What the fuzz targets run programs on.

#include <set>
#include <sstream>
#include <string>

#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/testing/memory_filesystem.h"

namespace fuzz {

struct FuzzRuntime {
  explicit FuzzRuntime(rt::FileSystem& fs, std::string keys = "",
                       std::string root = "/zelmora-fuzz/suite")
      : keys_in(std::move(keys)),
        keyboard(keys_in),
        files(fs, root),
        runtime{screen, keyboard, fs, files, pacer, root} {}

  std::istringstream keys_in;
  rt::Screen screen;
  rt::ScriptedKeyboard keyboard;
  rt::NoPacer pacer;
  rt::Files files;
  rt::Runtime runtime;
  std::ostringstream err;
};

// Passes every operation to a file system in memory and remembers the files
// created and not yet renamed or removed. Every file the programs write is
// created under a temporary name and renamed into place, so a file still
// standing under the name it was created with is a temporary left behind.
class TrackingFileSystem : public rt::ForwardingFileSystem {
 public:
  explicit TrackingFileSystem(rt::MemoryFileSystem& memory)
      : rt::ForwardingFileSystem(memory), memory_(memory) {}
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const std::string& path : created_) {
      if (memory_.Contents(path) != nullptr) left.push_back(path);
    }
    return left;
  }

  int Create(const std::string& path, std::unique_ptr<rt::WritableFile>* out) override {
    const int error = inner().Create(path, out);
    if (error == 0) created_.insert(path);
    return error;
  }
  int Rename(const std::string& from, const std::string& to) override {
    const int error = inner().Rename(from, to);
    if (error == 0 && from != to) {
      created_.erase(from);
      created_.erase(to);
    }
    return error;
  }
  int Remove(const std::string& path) override {
    const int error = inner().Remove(path);
    if (error == 0) created_.erase(path);
    return error;
  }
  int RemoveLeftover(const std::string& path) override {
    const int error = inner().RemoveLeftover(path);
    if (error == 0) created_.erase(path);
    return error;
  }

 private:
  rt::MemoryFileSystem& memory_;
  std::set<std::string> created_;
};

// Splits `data` at every byte `separator`.
inline std::vector<std::string> Split(const std::string& data, char separator) {
  std::vector<std::string> parts(1);
  for (char c : data) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace fuzz
