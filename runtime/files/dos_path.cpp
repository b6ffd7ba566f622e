#include "runtime/files/dos_path.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "runtime/files/filesystem.h"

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

namespace {

// Whether the name from `start` to `end` of `path` is plain: not empty, not
// "." or "..", without a trailing blank.
bool IsPlainName(const char* path, size_t start, size_t end) {
  const size_t length = end - start;
  if (length == 0 || path[end - 1] == ' ') return false;
  return !(path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.')));
}

}  // namespace

bool PlainDosPath(const std::string& root, std::string_view dos_path, std::string* host) {
  // The root, a "/" unless it ends in one, then the path with each "\\"
  // made a "/": how ResolveDosPath joins the names. Each name is checked as
  // its end is reached, in one pass over the bytes.
  const size_t prefix = root.size() + (root.empty() || root.back() != '/' ? 1 : 0);
  host->resize(prefix + dos_path.size());
  char* const out = host->data();
  std::memcpy(out, root.data(), root.size());
  out[prefix - 1] = '/';
  char* const path = out + prefix;
  const char* const in = dos_path.data();
  const size_t size = dos_path.size();
  size_t name = 0;  // where the name in hand starts
  for (size_t i = 0; i < size; ++i) {
    if (in[i] != '\\') {
      if (in[i] == '/' || in[i] == '\0') return false;
      path[i] = in[i];
      continue;
    }
    if (!IsPlainName(in, name, i)) return false;
    path[i] = '/';
    name = i + 1;
  }
  return IsPlainName(in, name, size);
}

bool FindDosName(FileSystem& fs, const std::string& dir, std::string_view name, std::string* chosen,
                 bool* is_directory) {
  chosen->assign(name);
  *is_directory = false;
  FileInfo exact;
  if (fs.Stat(dir + "/" + *chosen, &exact) == 0) {
    // The name as written exists: an exact-case match wins without a listing.
    *is_directory = exact.is_directory;
    return true;
  }
  std::vector<FileInfo> entries;
  if (fs.ListNames(dir, &entries) != 0) return false;
  const FileInfo* match = nullptr;
  for (const FileInfo& entry : entries) {
    if (entry.name == name) {
      match = &entry;
      break;
    }
    if (match == nullptr && SameDosName(entry.name, name)) match = &entry;
  }
  if (match == nullptr) return false;
  *chosen = match->name;
  *is_directory = match->is_directory;
  return true;
}

namespace {

// ResolveDosPath, telling also whether the path names a directory that
// exists (the root is taken to be one).
int ResolveNames(FileSystem& fs, const std::string& root, std::string_view dos_path,
                 std::string* host, bool* names_directory) {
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
    at_directory = false;
    if (found_so_far) {
      found_so_far = FindDosName(fs, JoinHost(root, names), name, &chosen, &at_directory);
    }
    names.push_back(std::move(chosen));
  }
  *host = JoinHost(root, names);
  // A path that ends in "\" names a directory; the host path keeps the
  // final "/" so that opening it as a file fails.
  if (ends_in_directory && !host->empty() && host->back() != '/') *host += '/';
  *names_directory = found_so_far && at_directory;
  return 0;
}

}  // namespace

int ResolveDosPath(FileSystem& fs, const std::string& root, std::string_view dos_path,
                   std::string* host) {
  bool names_directory = false;
  return ResolveNames(fs, root, dos_path, host, &names_directory);
}

int DosDirectories::Resolve(FileSystem& fs, const std::string& root, std::string_view dos_path,
                            std::string* host, std::optional<bool>* is_directory) {
  *is_directory = std::nullopt;
  // The directory part and the last name, when the last name is one that
  // ResolveDosPath looks up in the directory the part leads to: a name
  // with something but blanks, not "." or "..", in a path of DOS names.
  const size_t split = dos_path.rfind('\\');
  std::string_view name =
      split == std::string_view::npos ? std::string_view() : dos_path.substr(split + 1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (split == 0 || split == std::string_view::npos || name.empty() || name == "." ||
      name == ".." || dos_path.find('/') != std::string_view::npos ||
      dos_path.find('\0') != std::string_view::npos) {
    return ResolveDosPath(fs, root, dos_path, host);
  }
  const std::string_view dir_path = dos_path.substr(0, split);
  const Known* dir = nullptr;
  for (const Known& known : known_) {
    if (known.dos_path == dir_path) dir = &known;
  }
  if (dir == nullptr) {
    // A host path ending in "/" (a directory part ending in an empty name)
    // is not one the last name can be joined to; the whole path tells why.
    std::string dir_host;
    bool names_directory = false;
    if (ResolveNames(fs, root, dir_path, &dir_host, &names_directory) != 0 || dir_host.empty() ||
        dir_host.back() == '/') {
      return ResolveDosPath(fs, root, dos_path, host);
    }
    // Below a directory that is missing, or a file, ResolveDosPath takes
    // the last name as written: there is nothing to find. Such a directory
    // is not kept; it may yet appear.
    if (!names_directory) {
      *is_directory = false;
      *host = dir_host + "/" + std::string(name);
      return 0;
    }
    dir = &known_.emplace_back(Known{std::string(dir_path), std::move(dir_host)});
  }
  std::string chosen;
  bool found_directory = false;
  FindDosName(fs, dir->host, name, &chosen, &found_directory);
  *is_directory = found_directory;
  *host = dir->host + "/" + chosen;
  return 0;
}

void DosDirectories::Forget() { known_.clear(); }

}  // namespace rt
