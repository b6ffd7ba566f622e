#pragma once
// A whole program's services over a file system in memory: no display, no
// keys unless given, an instant pacer. What the fuzz targets run programs on.

#include <unistd.h>

#include <sstream>
#include <string>

#include "runtime/command/dos_shell.h"
#include "runtime/files.h"
#include "runtime/keyboard.h"
#include "runtime/memory_filesystem.h"
#include "runtime/pause.h"
#include "runtime/program.h"
#include "runtime/screen.h"

namespace fuzz {

struct FuzzRuntime {
  explicit FuzzRuntime(rt::MemoryFileSystem& fs, std::string keys = "",
                       std::string root = "/zelmora-fuzz/suite")
      : keys_in(std::move(keys)),
        keyboard(keys_in),
        files(fs, root),
        shell(screen, keyboard, fs, root),
        runtime{screen, keyboard, fs, files, pacer, shell, root} {}

  std::istringstream keys_in;
  rt::Screen screen;
  rt::ScriptedKeyboard keyboard;
  rt::NoPacer pacer;
  rt::Files files;
  rt::DosShell shell;
  rt::Runtime runtime;
  std::ostringstream err;
};

// True when `path` is the name of a temporary file of this process: the
// channels' ".<name>.tmp-<pid>-<n>" or the copies' ".zelmora-copy-<pid>-<n>".
// A name whose marked part stands in the fuzz input itself is a file the
// input asked for (the fuzzer learns the pid from comparisons), not ours.
inline bool IsOurTemporary(const std::string& path, const std::string& input) {
  const std::string pid = std::to_string(::getpid());
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const std::string& marker : {".tmp-" + pid + "-", ".zelmora-copy-" + pid + "-"}) {
    const std::size_t at = name.find(marker);
    if (at == std::string::npos) continue;
    const std::string counter = name.substr(at + marker.size());
    if (counter.empty() || counter.find_first_not_of("0123456789") != std::string::npos) continue;
    if (input.find(name.substr(at)) == std::string::npos) return true;
  }
  return false;
}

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
