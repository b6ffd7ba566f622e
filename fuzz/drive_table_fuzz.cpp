// The drive table over arbitrary text: C: is always the current directory,
// and every drive it gives has a folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/command/drive_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string root = "/zelmora-fuzz/suite";
  const rt::DriveTable table = rt::DriveTable::Parse(text, root, "/home/fuzz");
  for (int c = 0; c < 256; ++c) {
    const std::string* folder = table.Folder(static_cast<char>(c));
    if (folder != nullptr && folder->empty()) std::abort();
    if ((c == 'C' || c == 'c') && (folder == nullptr || *folder != root)) std::abort();
  }
  return 0;
}
