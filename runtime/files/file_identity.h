#pragma once
// Which file or directory a path reaches, and where that lies, decided by
// identity (FileInfo::id: device and inode) along the chain of its parents,
// never by comparing the text of paths: a symbolic link, a bind mount or a
// disk mounted twice gives one directory several paths, and a folder
// "backup" is no part of "backup2".
//
// Looks are kept for the life of an Identities, which is one moment's view
// of the disk (one command, say); a check that must see the disk as it is
// now looks again with a fresh one.

#include <map>
#include <string>
#include <vector>

#include "runtime/files/filesystem.h"

namespace rt {

class Identities {
 public:
  explicit Identities(FileSystem& fs) : fs_(fs) {}

  // The identity of what `path` leads to (links followed); false when it
  // cannot be looked at.
  bool Of(const std::string& path, FileId* out);

  // The identities of `path` (links followed) and of each directory above
  // it up to the root, nearest first: the parents of where it really lies,
  // whatever links led there. A path that does not exist yet counts by its
  // directory, with which the chain then starts. Empty when neither can be
  // looked at.
  std::vector<FileId> ChainOf(const std::string& path);

  // True when `path` is the directory `folder` or lies below it (also by
  // another path: a bind mount of `folder` reaches the same identity).
  bool LiesWithin(const std::string& path, const FileId& folder);

 private:
  FileSystem& fs_;
  std::map<std::string, FileId> known_;
};

}  // namespace rt
