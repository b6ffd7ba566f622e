// Commit records of any bytes, as a damaged disk or a hostile user may leave
// them: a record that decodes encodes back to the same bytes and names only
// temporaries beside their own targets, and rolling any record forward never
// changes a file outside the suite or one that is not a temporary's target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/commit_record.h"
#include "runtime/files/memory_filesystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string record(reinterpret_cast<const char*>(data), size);
  std::vector<rt::CommitEntry> entries;
  const bool sound = rt::DecodeCommitRecord(record, &entries);
  if (sound && rt::EncodeCommitRecord(entries) != record) std::abort();

  // Rolled forward by a program that removes no file, and by one that may
  // remove one day file: nothing else is ever removed or replaced.
  for (const bool with_removal : {false, true}) {
    rt::MemoryFileSystem fs;
    fs.AddFile("/secret", "keep");
    fs.AddFile("/suite/MORVADEX/12345678.9G", "1\r\n");
    fs.AddFile("/suite/MORVADEX/12345678.9E5", "a day beyond the count");
    fs.AddFile("/suite/MORVADEX/.12345678.9H.tmp-1-1", "new");
    fs.AddFile("/suite/MORVADEX/.commit", record);
    const rt::RemovalAllowed removable =
        with_removal ? rt::RemovalAllowed([](std::string_view name) { return name == "12345678.9E5"; })
                     : rt::RemovalAllowed();
    rt::RecoveryFailure failure;
    const int error =
        rt::RecoverCommit(fs, "/suite", "/suite/MORVADEX/.commit", &failure, removable);
    if (!sound && !with_removal && error == 0) std::abort();
    const auto files = fs.Files();
    if (files.count("/secret") != 1 || files.at("/secret") != "keep") std::abort();
    if (files.count("/suite/MORVADEX/12345678.9G") != 1) std::abort();
    if (!with_removal && files.count("/suite/MORVADEX/12345678.9E5") != 1) std::abort();
  }
  return 0;
}
