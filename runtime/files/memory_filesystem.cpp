#include "runtime/files/memory_filesystem.h"

#include <cerrno>

namespace rt {

// Appends go straight into the node, as a real file's data reaches the page
// cache; Close and Sync only check that the file is still there.
class MemoryFileSystem::Writer : public WritableFile {
 public:
  Writer(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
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
  int Close() override {
    if (closed_) return EBADF;
    closed_ = true;
    return 0;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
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

int MemoryFileSystem::CheckParent(const std::string& path) const {
  auto it = nodes_.find(Parent(path));
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  return 0;
}

std::uint64_t MemoryFileSystem::Used() const {
  std::uint64_t used = 0;
  for (const auto& [path, node] : nodes_) used += node.data.size();
  return used;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  const std::string p = Normal(path);
  if (p != "/") AddDirectory(Parent(p));
  nodes_[p].is_directory = true;
}

void MemoryFileSystem::AddFile(const std::string& path, std::string contents) {
  const std::string p = Normal(path);
  AddDirectory(Parent(p));
  nodes_[p] = Node{false, std::move(contents)};
}

const std::string* MemoryFileSystem::Contents(const std::string& path) const {
  auto it = nodes_.find(Normal(path));
  return it == nodes_.end() || it->second.is_directory ? nullptr : &it->second.data;
}

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : nodes_) {
    if (!node.is_directory) files[path] = node.data;
  }
  return files;
}

int MemoryFileSystem::List(const std::string& dir, std::vector<FileInfo>* out) {
  const std::string d = Normal(dir);
  auto it = nodes_.find(d);
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  out->clear();
  const std::string prefix = d == "/" ? "/" : d + "/";
  for (auto child = nodes_.lower_bound(prefix);
       child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0; ++child) {
    const std::string name = child->first.substr(prefix.size());
    if (name.empty() || name.find('/') != std::string::npos) continue;
    out->push_back(InfoOf(name, child->second));
  }
  return 0;
}

int MemoryFileSystem::Stat(const std::string& path, FileInfo* out) {
  const std::string p = Normal(path);
  auto it = nodes_.find(p);
  if (it == nodes_.end()) return CheckParent(p) ? CheckParent(p) : ENOENT;
  *out = InfoOf(p.substr(p.rfind('/') + 1), it->second);
  return 0;
}

int MemoryFileSystem::ReadAll(const std::string& path, std::string* out, std::uint64_t limit) {
  auto it = nodes_.find(Normal(path));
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
  const std::string p = Normal(path);
  if (nodes_.count(p)) return EEXIST;
  if (int error = CheckParent(p)) return error;
  nodes_[p] = Node{false, {}, 0666 & ~0022u};
  *out = std::make_unique<Writer>(*this, p);
  return 0;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::string f = Normal(from), t = Normal(to);
  auto it = nodes_.find(f);
  if (it == nodes_.end()) return ENOENT;
  if (it->second.is_directory) return EISDIR;  // only files are renamed here
  if (int error = CheckParent(t)) return error;
  auto target = nodes_.find(t);
  if (target != nodes_.end() && target->second.is_directory) return EISDIR;
  if (f == t) return 0;
  Node node = std::move(it->second);
  nodes_.erase(it);
  nodes_[t] = std::move(node);
  return 0;
}

int MemoryFileSystem::Remove(const std::string& path) {
  auto it = nodes_.find(Normal(path));
  if (it == nodes_.end()) return ENOENT;
  if (it->second.is_directory) return EISDIR;
  nodes_.erase(it);
  return 0;
}

int MemoryFileSystem::MakeDirectory(const std::string& path) {
  const std::string p = Normal(path);
  if (nodes_.count(p)) return EEXIST;
  if (int error = CheckParent(p)) return error;
  nodes_[p] = Node{true, {}, 0755};
  return 0;
}

int MemoryFileSystem::RemoveDirectory(const std::string& path) {
  const std::string p = Normal(path);
  auto it = nodes_.find(p);
  if (it == nodes_.end()) return ENOENT;
  if (!it->second.is_directory) return ENOTDIR;
  if (p == "/") return EBUSY;
  // Its children, if any, are sorted from its path and a "/" on.
  const std::string below = p + "/";
  auto child = nodes_.lower_bound(below);
  if (child != nodes_.end() && child->first.compare(0, below.size(), below) == 0) return ENOTEMPTY;
  nodes_.erase(it);
  return 0;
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
    auto it = nodes_.find(resolved);
    if (it == nodes_.end()) return ENOENT;
    if (!it->second.is_directory && end != p.size()) return ENOTDIR;
  }
  *out = resolved;
  return 0;
}

}  // namespace rt

namespace rt {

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
  auto it = nodes_.find(Normal(dir));
  if (it == nodes_.end()) return ENOENT;
  return it->second.is_directory ? 0 : ENOTDIR;
}

int MemoryFileSystem::Lock(const std::string& path, bool wait, std::unique_ptr<FileLock>* out) {
  // The lock file is made for the lock and gone with it, as on a disk; in
  // memory it is only the lock.
  const std::string p = Normal(path);
  if (int error = CheckParent(p)) return error;
  auto it = nodes_.find(p);
  if (it != nodes_.end() && it->second.is_directory) return EISDIR;
  if (locked_->count(p)) return wait ? EDEADLK : EWOULDBLOCK;
  locked_->insert(p);
  *out = std::make_unique<HeldLock>(locked_, p);
  return 0;
}

}  // namespace rt
