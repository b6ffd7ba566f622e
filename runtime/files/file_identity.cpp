#include "runtime/files/file_identity.h"

#include <algorithm>

namespace rt {

namespace {

// "/a/b" -> "/a", "/a" -> "/".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool Identities::Of(const std::string& path, FileId* out) {
  if (const auto found = known_.find(path); found != known_.end()) {
    *out = found->second;
    return true;
  }
  FileInfo info;
  if (fs_.Stat(path, &info) != 0) return false;
  known_[path] = info.id;
  *out = info.id;
  return true;
}

std::vector<FileId> Identities::ChainOf(const std::string& path) {
  // With every link resolved, the names of the path are the parents of
  // where it lies; each is looked at for its identity.
  std::string real;
  if (fs_.Canonical(path, &real) != 0) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.rfind('/') == std::string::npos || fs_.Canonical(ParentOf(p), &real) != 0) return {};
  }
  std::vector<FileId> chain;
  for (std::string at = real;; at = ParentOf(at)) {
    FileId id;
    if (!Of(at, &id)) break;
    // A loop of ids (a file system that repeats them) ends the chain.
    if (std::find(chain.begin(), chain.end(), id) != chain.end()) break;
    chain.push_back(id);
    if (at == "/" || at.empty() || at.front() != '/') break;
  }
  return chain;
}

bool Identities::LiesWithin(const std::string& path, const FileId& folder) {
  const std::vector<FileId> chain = ChainOf(path);
  return std::find(chain.begin(), chain.end(), folder) != chain.end();
}

}  // namespace rt
