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
  // Whether the path reached so far is a directory that exists (the root is
  // taken to be one).
  bool at_directory = true;
  bool ends_in_directory = false;
  size_t start = 0;
  while (start <= dos_path.size()) {
    size_t end = dos_path.find('\\', start);
    if (end == std::string_view::npos) end = dos_path.size();
    std::string_view name = dos_path.substr(start, end - start);
    const bool first = start == 0;
    const bool last = end == dos_path.size();
    start = end + 1;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) {
      // A leading "\" is the root, a final one (or a final name of blanks)
      // the directory reached; an empty name between two finds nothing.
      if (first && !last) continue;
      if (last) {
        ends_in_directory = !dos_path.empty();
        break;
      }
      return ENOTDIR;
    }
    if (name == "." || name == "..") {
      // Only a directory that exists has itself and a parent.
      if (!at_directory) return ENOTDIR;
      if (name == ".." && !names.empty()) names.pop_back();
      continue;
    }
    std::string chosen(name);
    FileInfo exact;
    at_directory = false;
    if (found_so_far && fs.Stat(JoinHost(root, names) + "/" + chosen, &exact) == 0) {
      // The name as written exists: an exact-case match wins without a listing.
      at_directory = exact.is_directory;
    } else if (found_so_far) {
      std::vector<FileInfo> entries;
      if (fs.ListNames(JoinHost(root, names), &entries) != 0) {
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
          at_directory = match->is_directory;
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
  if (ends_in_directory && !host->empty() && host->back() != '/') *host += '/';
  return 0;
}

}  // namespace rt
