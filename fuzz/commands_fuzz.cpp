// The command interpreter on arbitrary words: whatever the words, nothing
// outside the drive folders changes, no temporary file is left behind, and
// a file that survives keeps its contents or becomes a whole copy of one.
//
// With copies to check (an erase whose copies must stand on A:), a file
// erased inside the drives has an identical copy at the top of A:.
//
// Input: the verb chosen by the first byte (its high bit: check copies on
// A:), then the arguments separated by 0x00 bytes, then after a 0x01 byte
// the answer lines of the command's questions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/fuzz_runtime.h"
#include "runtime/base/failure.h"
#include "runtime/command/dos_shell.h"

namespace {
const char* const kVerbs[] = {"dir", "copy", "erase", "format", "DEL", "Copy"};
const std::string kSuite = "/zelmora-fuzz/suite";
const std::string kDisk = "/zelmora-fuzz/disk";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string keys;
  if (auto at = rest.find('\x01'); at != std::string::npos) {
    keys = rest.substr(at + 1);
    rest.resize(at);
  }
  rt::Command command;
  command.words.push_back(kVerbs[data[0] % 6]);
  if (data[0] & 0x80) command.copies_on = "A:";
  for (std::string& word : fuzz::Split(rest, '\0')) command.words.push_back(std::move(word));

  rt::MemoryFileSystem fs;
  fs.AddFile(kSuite + "/drives.cfg", "A: ../disk\r\nB: /zelmora-fuzz/missing\r\n");
  fs.AddFile(kSuite + "/morvadex/compact/12345678.9", "day one\r\n");
  fs.AddFile(kSuite + "/morvadex/compact/23456789.1", "day two\r\n");
  fs.AddFile(kDisk + "/98765432.1", "backup\r\n");
  fs.AddDirectory(kDisk + "/sub");
  fs.AddFile("/zelmora-fuzz/secret", "keep");
  const auto before = fs.Files();
  fuzz::TrackingFileSystem tracking(fs);
  std::set<std::string> contents;
  for (const auto& [path, text] : before) contents.insert(text);

  {
    fuzz::FuzzRuntime f(tracking, keys, kSuite);
    rt::DosShell shell(f.screen, f.keyboard, tracking, kSuite,
                       rt::SuiteFolders{{"MORVADEX", "aNEW#", "tempstor"}, "MORVADEX\\compact"});
    try {
      shell.Run(command);
    } catch (const rt::Failure&) {
      // Only the end of the answers may end a command this way.
    }
  }

  for (const auto& [path, text] : fs.Files()) {
    const bool inside = path.rfind(kSuite + "/", 0) == 0 || path.rfind(kDisk + "/", 0) == 0;
    if (!inside) {
      if (!before.count(path) || before.at(path) != text) std::abort();
      continue;
    }
    if (!contents.count(text)) std::abort();  // a half-written or mixed file
  }
  if (fs.Files().count("/zelmora-fuzz/secret") != 1) std::abort();
  if (!command.copies_on.empty()) {
    const auto after = fs.Files();
    for (const auto& [path, text] : before) {
      if (after.count(path) || path.rfind(kDisk + "/", 0) == 0) continue;
      const auto copy = after.find(kDisk + path.substr(path.rfind('/')));
      if (copy == after.end() || copy->second != text) std::abort();  // erased with no copy
    }
  }
  if (!tracking.Leftovers().empty()) std::abort();  // a temporary left behind
  return 0;
}
