// DOS path resolution over arbitrary paths: it refuses or gives a host path
// below the root it was given, never above it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/files/dos_path.h"
#include "runtime/testing/memory_filesystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  rt::MemoryFileSystem fs;
  fs.AddFile("/suite/MORVADEX/12345678.9G", "1\r\n");
  fs.AddFile("/suite/aNEW#/100/57", "x");
  fs.AddFile("/suite/morvadex/other", "y");
  fs.AddFile("/secret", "z");
  std::string host;
  if (rt::ResolveDosPath(fs, "/suite", path, &host) != 0) return 0;
  if (host != "/suite" && host.compare(0, 7, "/suite/") != 0) std::abort();
  for (std::size_t i = 0; i + 2 < host.size(); ++i) {
    if (host.compare(i, 4, "/../") == 0) std::abort();
  }
  if (host.size() >= 3 && host.compare(host.size() - 3, 3, "/..") == 0) std::abort();
  return 0;
}
