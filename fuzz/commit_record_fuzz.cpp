// Commit records of any bytes, as a damaged disk or a hostile user may leave
// them: a record that decodes encodes back to the same bytes and names only
// temporaries beside their own targets, and rolling any record forward never
// changes a file but one the program declares it replaces beside the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/commit_record.h"
#include "runtime/testing/memory_filesystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string record(reinterpret_cast<const char*>(data), size);
  std::vector<rt::CommitEntry> entries;
  const bool sound = rt::DecodeCommitRecord(record, &entries);
  if (sound && rt::EncodeCommitRecord(entries) != record) std::abort();

  // Rolled forward by a program that writes one result, and by one that may
  // also remove one day file: nothing else is ever replaced or removed.
  for (const bool with_removal : {false, true}) {
    rt::MemoryFileSystem fs;
    fs.AddFile("/secret", "keep");
    fs.AddFile("/suite/MORVADEX/12345678.9G", "1\r\n");
    fs.AddFile("/suite/MORVADEX/12345678.9E5", "a day beyond the count");
    fs.AddFile("/suite/MORVADEX/.12345678.9H.tmp-1-1", "new");
    fs.AddFile("/suite/MORVADEX/.12345678.9G.tmp-1-2", "new");
    fs.AddFile("/suite/.secret.tmp-1-3", "new");
    fs.AddFile("/suite/MORVADEX/.commit", record);
    const auto targets = [with_removal](std::string_view name) {
      return name == "12345678.9H" || (with_removal && name == "12345678.9E5");
    };
    const rt::CommitTargets removable =
        with_removal ? rt::CommitTargets([](std::string_view name) { return name == "12345678.9E5"; })
                     : rt::CommitTargets();
    rt::RecoveryFailure failure;
    const int error =
        rt::RecoverCommit(fs, "/suite", "/suite/MORVADEX/.commit", targets, &failure, removable);
    if (!sound && error == 0) std::abort();
    const auto files = fs.Files();
    if (files.count("/secret") != 1 || files.at("/secret") != "keep") std::abort();
    const auto g = files.find("/suite/MORVADEX/12345678.9G");
    if (g == files.end() || g->second != "1\r\n") std::abort();
    if (!with_removal && files.count("/suite/MORVADEX/12345678.9E5") != 1) std::abort();
  }
  return 0;
}
