#include "runtime/testing/memory_filesystem.h"

#include <cerrno>

namespace rt {

namespace {

// The device every node of this file system lies on.
constexpr std::uint64_t kDevice = 1;

// True when `key` is `folder` or lies below it (both Normal paths).
bool Below(const std::string& key, const std::string& folder) {
  if (folder == "/") return true;
  return key.compare(0, folder.size(), folder) == 0 &&
         (key.size() == folder.size() || key[folder.size()] == '/');
}

}  // namespace

// Appends go straight into the node, as a real file's data reaches the page
// cache; Close and Sync only check that the file is still there. The writer
// holds its file's inode until it goes.
class MemoryFileSystem::Writer : public WritableFile {
 public:
  Writer(MemoryFileSystem& fs, std::string path, std::uint64_t inode, std::uint32_t mode)
      : fs_(fs), path_(std::move(path)), inode_(inode), mode_(mode), held_(fs.held_) {
    held_->insert(inode_);
  }
  ~Writer() override { held_->erase(held_->find(inode_)); }
  int Append(std::string_view data) override {
    if (closed_) return EBADF;
    auto it = fs_.nodes_.find(path_);
    if (it == fs_.nodes_.end()) return ENOENT;
    if (fs_.Used() + data.size() > fs_.capacity_) return ENOSPC;
    it->second.data.append(data);
    return 0;
  }
  int Sync() override { return closed_ ? EBADF : 0; }
  int SetMode(std::uint32_t mode) override {
    if (closed_) return EBADF;
    auto it = fs_.nodes_.find(path_);
    if (it == fs_.nodes_.end()) return ENOENT;
    it->second.mode = mode & 07777;
    return 0;
  }
  void KeepAttributes(std::uint32_t mode, std::int64_t mtime, std::int64_t mtime_nsec) override {
    auto it = fs_.nodes_.find(path_);
    if (closed_ || it == fs_.nodes_.end()) return;
    it->second.mode = mode & 07777;
    it->second.mtime = mtime;
    it->second.mtime_nsec = mtime_nsec;
  }
  std::uint32_t CreatedMode() const override { return mode_; }
  int Close() override {
    if (closed_) return EBADF;
    closed_ = true;
    return 0;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::uint64_t inode_;
  std::uint32_t mode_;
  std::shared_ptr<std::multiset<std::uint64_t>> held_;
  bool closed_ = false;
};

FileInfo MemoryFileSystem::InfoOf(std::string name, const Node& node) {
  FileInfo info;
  info.name = std::move(name);
  info.is_directory = node.is_directory;
  info.size = node.data.size();
  info.mtime = node.mtime;
  info.mtime_nsec = node.mtime_nsec;
  info.mode = node.mode;
  info.id = {kDevice, node.inode};
  return info;
}

std::string MemoryFileSystem::Normal(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  if (out.empty() || out[0] != '/') out.insert(out.begin(), '/');
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string MemoryFileSystem::Parent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string MemoryFileSystem::Key(const std::string& path) const {
  std::string key = Normal(path);
  // A target may itself lie below another mount point; a loop of binds
  // ends after a bounded number of steps, as a disk's lookups do.
  for (int step = 0; step < 40 && !binds_.empty(); ++step) {
    bool moved = false;
    for (const auto& [point, target] : binds_) {
      if (!Below(key, point)) continue;
      key = Normal(target + key.substr(point.size()));
      moved = true;
      break;
    }
    if (!moved) break;
  }
  return key;
}

MemoryFileSystem::Node& MemoryFileSystem::Make(const std::string& key, Node node) {
  node.inode = next_inode_++;
  Node& made = nodes_[key];
  made = std::move(node);
  return made;
}

int MemoryFileSystem::CheckParent(const std::string& key) const {
  auto it = nodes_.find(Key(Parent(key)));
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  return 0;
}

int MemoryFileSystem::CheckChangeable(const std::string& key) const {
  for (const std::string& folder : read_only_) {
    if (Below(key, folder)) return EROFS;
  }
  return 0;
}

std::uint64_t MemoryFileSystem::Used() const {
  std::uint64_t used = 0;
  for (const auto& [path, node] : nodes_) used += node.data.size();
  return used;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  const std::string p = Key(path);
  if (p != "/") AddDirectory(Parent(p));
  auto it = nodes_.find(p);
  if (it == nodes_.end()) {
    Make(p, Node{true, {}, 0755});
  } else {
    it->second.is_directory = true;
  }
}

void MemoryFileSystem::AddFile(const std::string& path, std::string contents) {
  const std::string p = Key(path);
  AddDirectory(Parent(p));
  Make(p, Node{false, std::move(contents)});
}

void MemoryFileSystem::Bind(const std::string& mount_point, const std::string& target) {
  const std::string point = Normal(mount_point);
  if (point == "/") return;
  AddDirectory(point);
  binds_[point] = Key(target);
}

void MemoryFileSystem::MakeReadOnly(const std::string& dir) { read_only_.insert(Key(dir)); }

const std::string* MemoryFileSystem::Contents(const std::string& path) const {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() || it->second.is_directory ? nullptr : &it->second.data;
}

std::uint32_t MemoryFileSystem::Mode(const std::string& path) const {
  auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? 0 : it->second.mode;
}

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : nodes_) {
    if (!node.is_directory) files[path] = node.data;
  }
  return files;
}

int MemoryFileSystem::List(const std::string& dir, std::vector<FileInfo>* out) {
  const std::string d = Key(dir);
  auto it = nodes_.find(d);
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  out->clear();
  const std::string prefix = d == "/" ? "/" : d + "/";
  for (auto child = nodes_.lower_bound(prefix);
       child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0; ++child) {
    const std::string name = child->first.substr(prefix.size());
    if (name.empty() || name.find('/') != std::string::npos) continue;
    // A mount point is listed as what is mounted there.
    const auto shown = nodes_.find(Key(child->first));
    out->push_back(InfoOf(name, shown == nodes_.end() ? child->second : shown->second));
  }
  return 0;
}

int MemoryFileSystem::Stat(const std::string& path, FileInfo* out) {
  const std::string p = Key(path);
  auto it = nodes_.find(p);
  if (it == nodes_.end()) return CheckParent(p) ? CheckParent(p) : ENOENT;
  const std::string shown = Normal(path);
  *out = InfoOf(shown.substr(shown.rfind('/') + 1), it->second);
  return 0;
}

int MemoryFileSystem::ReadAll(const std::string& path, std::string* out, std::uint64_t limit) {
  auto it = nodes_.find(Key(path));
  if (it == nodes_.end()) return ENOENT;
  if (it->second.is_directory) return EISDIR;
  if (it->second.data.size() > limit) return EFBIG;
  *out = it->second.data;
  return 0;
}

namespace {

class MemoryReader : public ReadableFile {
 public:
  explicit MemoryReader(std::string data) : data_(std::move(data)) {}
  int Read(char* buffer, std::size_t size, std::size_t* got) override {
    *got = data_.copy(buffer, size, at_);
    at_ += *got;
    return 0;
  }

 private:
  std::string data_;
  std::size_t at_ = 0;
};

}  // namespace

int MemoryFileSystem::OpenRead(const std::string& path, std::unique_ptr<ReadableFile>* out) {
  std::string data;
  if (const int error = ReadAll(path, &data); error != 0) return error;
  *out = std::make_unique<MemoryReader>(std::move(data));
  return 0;
}

int MemoryFileSystem::Create(const std::string& path, std::unique_ptr<WritableFile>* out) {
  const std::string p = Key(path);
  if (nodes_.count(p)) return EEXIST;
  if (int error = CheckParent(p)) return error;
  if (int error = CheckChangeable(p)) return error;
  const std::uint32_t mode = 0666 & ~creation_mask_;
  const Node& made = Make(p, Node{false, {}, mode});
  *out = std::make_unique<Writer>(*this, p, made.inode, mode);
  return 0;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::string f = Key(from), t = Key(to);
  auto it = nodes_.find(f);
  if (it == nodes_.end()) return ENOENT;
  if (it->second.is_directory) return RenameDirectory(f, t);
  if (int error = CheckParent(t)) return error;
  auto target = nodes_.find(t);
  if (target != nodes_.end() && target->second.is_directory) return EISDIR;
  if (int error = CheckChangeable(f) ? CheckChangeable(f) : CheckChangeable(t)) return error;
  if (f == t) return 0;
  Node node = std::move(it->second);
  nodes_.erase(it);
  nodes_[t] = std::move(node);
  return 0;
}

int MemoryFileSystem::RenameDirectory(const std::string& f, const std::string& t) {
  // As rename(2): over nothing or an empty folder, never into itself.
  if (int error = CheckParent(t)) return error;
  const auto below = [this](const std::string& key) {
    const std::string prefix = key + "/";
    auto child = nodes_.lower_bound(prefix);
    return std::pair{child, prefix};
  };
  if (auto target = nodes_.find(t); target != nodes_.end()) {
    if (!target->second.is_directory) return ENOTDIR;
    const auto [child, prefix] = below(t);
    if (child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0) {
      return ENOTEMPTY;
    }
  }
  if (t.compare(0, f.size() + 1, f + "/") == 0) return EINVAL;
  if (int error = CheckChangeable(f) ? CheckChangeable(f) : CheckChangeable(t)) return error;
  if (f == t) return 0;
  std::vector<std::pair<std::string, Node>> moved;
  auto [child, prefix] = below(f);
  while (child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0) {
    moved.emplace_back(t + child->first.substr(f.size()), std::move(child->second));
    child = nodes_.erase(child);
  }
  Node node = std::move(nodes_.at(f));
  nodes_.erase(f);
  nodes_[t] = std::move(node);
  for (auto& [key, moved_node] : moved) nodes_[key] = std::move(moved_node);
  return 0;
}

int MemoryFileSystem::Remove(const std::string& path) {
  const std::string p = Key(path);
  auto it = nodes_.find(p);
  if (it == nodes_.end()) return ENOENT;
  if (it->second.is_directory) return EISDIR;
  if (int error = CheckChangeable(p)) return error;
  nodes_.erase(it);
  return 0;
}

int MemoryFileSystem::MakeDirectory(const std::string& path) {
  const std::string p = Key(path);
  if (nodes_.count(p)) return EEXIST;
  if (int error = CheckParent(p)) return error;
  if (int error = CheckChangeable(p)) return error;
  Make(p, Node{true, {}, 0777 & ~creation_mask_});
  return 0;
}

int MemoryFileSystem::RemoveDirectory(const std::string& path) {
  const std::string p = Key(path);
  auto it = nodes_.find(p);
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  if (p == "/") return EBUSY;
  // Its children, if any, are sorted from its path and a "/" on.
  const std::string below = p + "/";
  auto child = nodes_.lower_bound(below);
  if (child != nodes_.end() && child->first.compare(0, below.size(), below) == 0) return ENOTEMPTY;
  if (int error = CheckChangeable(p)) return error;
  nodes_.erase(it);
  return 0;
}

int MemoryFileSystem::RemoveLeftover(const std::string& path) {
  const std::string p = Key(path);
  auto it = nodes_.find(p);
  if (it == nodes_.end()) return ENOENT;
  if (it->second.is_directory) return EISDIR;
  if (held_->count(it->second.inode) != 0) return EBUSY;
  return Remove(path);
}

int MemoryFileSystem::CheckWritable(const std::string& dir) {
  const std::string d = Key(dir);
  auto it = nodes_.find(d);
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  return CheckChangeable(d);
}

int MemoryFileSystem::FreeBytes(const std::string&, std::uint64_t* out) {
  const std::uint64_t used = Used();
  *out = used >= capacity_ ? 0 : capacity_ - used;
  return 0;
}

int MemoryFileSystem::Canonical(const std::string& path, std::string* out) {
  std::string resolved = "/";
  size_t start = 0;
  const std::string p = Normal(path);
  while (start < p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    const std::string name = p.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      resolved = Parent(resolved);
      continue;
    }
    resolved = resolved == "/" ? "/" + name : resolved + "/" + name;
    auto it = nodes_.find(Key(resolved));
    if (it == nodes_.end()) return ENOENT;
    if (!it->second.is_directory && end != p.size()) return ENOTDIR;
  }
  *out = resolved;
  return 0;
}

class MemoryFileSystem::HeldLock : public FileLock {
 public:
  HeldLock(std::shared_ptr<std::set<std::string>> locked, std::string path)
      : locked_(std::move(locked)), path_(std::move(path)) {}
  ~HeldLock() override { locked_->erase(path_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string path_;
};

int MemoryFileSystem::SyncDirectory(const std::string& dir) {
  auto it = nodes_.find(Key(dir));
  if (it == nodes_.end()) return ENOENT;
  return it->second.is_directory ? 0 : ENOTDIR;
}

int MemoryFileSystem::Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) {
  // The lock file is made for the lock and gone with it, as on a disk; in
  // memory it is only the lock.
  const std::string p = Key(path);
  if (int error = CheckParent(p)) return error;
  auto it = nodes_.find(p);
  if (it != nodes_.end() && it->second.is_directory) return kNotALockFile;
  // A missing lock file cannot be made on a read-only folder.
  if (it == nodes_.end()) {
    if (int error = CheckChangeable(p)) return error;
  }
  if (locked_->count(p)) return wait ? EDEADLK : EWOULDBLOCK;
  locked_->insert(p);
  *out = std::make_unique<HeldLock>(locked_, p);
  return 0;
}

}  // namespace rt
