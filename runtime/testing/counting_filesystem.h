#pragma once
// A file system that counts the lookups reaching the one it wraps: for
// tests of how often a path is looked up.

#include <string>
#include <vector>

#include "runtime/files/filesystem.h"

namespace rt::testing {

class CountingFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int Stat(const std::string& path, FileInfo* out) override {
    ++stats;
    return ForwardingFileSystem::Stat(path, out);
  }
  int ListNames(const std::string& dir, std::vector<FileInfo>* out) override {
    ++listings;
    return ForwardingFileSystem::ListNames(dir, out);
  }
  int lookups() const { return stats + listings; }
  void Reset() { stats = listings = 0; }

  int stats = 0, listings = 0;
};

}  // namespace rt::testing
