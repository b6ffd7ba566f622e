#include "runtime/dos_path.h"

#include <cerrno>
#include <vector>

#include "runtime/filesystem.h"

namespace rt {

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string JoinHost(const std::string& root, const std::vector<std::string>& names) {
  std::string host = root;
  for (const std::string& name : names) {
    if (host.empty() || host.back() != '/') host += '/';
    host += name;
  }
  return host;
}

}  // namespace

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

int ResolveDosPath(FileSystem& fs, const std::string& root, std::string_view dos_path,
                   std::string* host) {
  if (dos_path.find('/') != std::string_view::npos ||
      dos_path.find('\0') != std::string_view::npos) {
    return EINVAL;
  }
  // The host names below root, each found in its directory as long as the
  // directories above it exist; once one is missing, the rest stay as written.
  std::vector<std::string> names;
  bool found_so_far = true;
  size_t start = 0;
  while (start <= dos_path.size()) {
    size_t end = dos_path.find('\\', start);
    if (end == std::string_view::npos) end = dos_path.size();
    std::string_view name = dos_path.substr(start, end - start);
    start = end + 1;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      // Look again from the parent: listing it tells whether it exists.
      found_so_far = true;
      continue;
    }
    std::string chosen(name);
    FileInfo exact;
    if (found_so_far && fs.Stat(JoinHost(root, names) + "/" + chosen, &exact) == 0) {
      // The name as written exists: an exact-case match wins without a listing.
    } else if (found_so_far) {
      std::vector<FileInfo> entries;
      if (fs.List(JoinHost(root, names), &entries) != 0) {
        found_so_far = false;
      } else {
        const FileInfo* match = nullptr;
        for (const FileInfo& entry : entries) {
          if (entry.name == name) {
            match = &entry;
            break;
          }
          if (match == nullptr && SameDosName(entry.name, name)) match = &entry;
        }
        if (match != nullptr) {
          chosen = match->name;
        } else {
          found_so_far = false;
        }
      }
    }
    names.push_back(std::move(chosen));
  }
  *host = JoinHost(root, names);
  // A path that ends in "\" names a directory; the host path keeps the
  // final "/" so that opening it as a file fails.
  if (!dos_path.empty() && dos_path.back() == '\\' && !host->empty() && host->back() != '/') {
    *host += '/';
  }
  return 0;
}

}  // namespace rt
