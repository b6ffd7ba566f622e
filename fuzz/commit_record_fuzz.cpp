// Commit records of any bytes, as a damaged disk or a hostile user may leave
// them: a record that decodes encodes back to the same bytes and names only
// temporaries beside their own targets, and rolling any record forward never
// changes a file but one the program declares it replaces beside the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/files/commit_record.h"
#include "runtime/files/memory_filesystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string record(reinterpret_cast<const char*>(data), size);
  std::vector<rt::CommitEntry> entries;
  const bool sound = rt::DecodeCommitRecord(record, &entries);
  if (sound && rt::EncodeCommitRecord(entries) != record) std::abort();

  rt::MemoryFileSystem fs;
  fs.AddFile("/secret", "keep");
  fs.AddFile("/suite/MORVADEX/12345678.9G", "1\r\n");
  fs.AddFile("/suite/MORVADEX/.12345678.9H.tmp-1-1", "new");
  fs.AddFile("/suite/MORVADEX/.12345678.9G.tmp-1-2", "new");
  fs.AddFile("/suite/.secret.tmp-1-3", "new");
  fs.AddFile("/suite/MORVADEX/.commit", record);
  const auto targets = [](std::string_view name) { return name == "12345678.9H"; };
  rt::RecoveryFailure failure;
  const int error = rt::RecoverCommit(fs, "/suite", "/suite/MORVADEX/.commit", targets, &failure);
  if (!sound && error == 0) std::abort();
  const auto files = fs.Files();
  if (files.count("/secret") != 1 || files.at("/secret") != "keep") std::abort();
  const auto g = files.find("/suite/MORVADEX/12345678.9G");
  if (g == files.end() || g->second != "1\r\n") std::abort();
  return 0;
}
