#pragma once
// A file's replacement written beside it under a temporary name: created new
// (never over an existing file), written whole, flushed to stable storage and
// closed, and only then renamed over the file it replaces, so that file is
// either its old self or the whole new version. While it exists the
// temporary is registered for removal on SIGINT, SIGTERM and SIGHUP; a
// temporary neither renamed nor kept is removed when it is destroyed. Until
// then it is held (FileSystem::Create): a sweep of leftovers by another
// program, or another run, leaves it alone.
//
// The name is "." + the target's name + ".tmp-" + process number + "-" +
// counter: it starts with "." and is longer than 8.3, so no DOS name the
// programs write is ever one, and IsTemporaryName tells it apart.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class FileSystem;
class ReadableFile;
class WritableFile;
struct FileInfo;

// Whether `name` (a last path component) is a temporary's name.
bool IsTemporaryName(std::string_view name);
// Whether `name` is the name of a temporary for a target named `target_name`.
bool IsTemporaryNameOf(std::string_view name, std::string_view target_name);

// Removes the temporaries left in the directory `dir` (regular files of a
// temporary's name) that no program holds: those of a run that was killed
// or lost its disk. A temporary being written, and anything that is not a
// regular file, stays. Gives 0 (also when `dir` cannot be listed), or the
// error of the first removal that failed, with its host path in *failed;
// the sweep stops there.
int RemoveLeftoverTemporaries(FileSystem& fs, const std::string& dir, std::string* failed = nullptr);
// The same among the entries of `dir` as listed a moment ago.
int RemoveLeftoverTemporaries(FileSystem& fs, const std::string& dir,
                              const std::vector<FileInfo>& entries, std::string* failed = nullptr);

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the temporary beside `target` (host path). A name already taken
  // (a leftover of an earlier process with the same number) is passed over
  // for the next. When the target exists, the temporary takes its
  // permission bits, so the replaced file keeps them.
  int Create(FileSystem& fs, const std::string& target);
  // The same for a target already looked at: `replaced` is what it is, or
  // nullptr when there is no file of that name.
  int Create(FileSystem& fs, const std::string& target, const FileInfo* replaced);
  // Writes the whole contents, flushes them to stable storage and closes.
  int Write(std::string_view data);
  // The same for a copy: writes the rest of `source` in chunks of constant
  // memory, gives the temporary the modification time of the file it copies
  // (`copied`) and its permission bits, narrowed to those of the file it
  // replaces (a copy is never open to more users than either); a new file
  // takes them narrowed by the creation mask (umask) and without execute
  // bits, as a data file made here would be. Flushes and closes.
  int WriteCopy(ReadableFile& source, const FileInfo& copied);
  // Renames the written temporary over its target.
  int Rename();
  // Removes the temporary (nothing when there is none); gives the error of
  // its close or its removal, 0 when both went well. A temporary whose
  // removal failed is no longer held: the next sweep of leftovers takes it.
  int Discard();
  // Leaves the temporary on disk for good: no longer removed on a signal or
  // when destroyed (a commit record names it; see commit_record.h).
  void Keep();

  const std::string& path() const { return path_; }
  const std::string& target() const { return target_; }
  bool exists() const { return fs_ != nullptr; }

 private:
  void Release();

  FileSystem* fs_ = nullptr;  // null: no temporary on disk in our charge
  std::string path_, target_;
  // Kept after the close, until the temporary is renamed, removed or kept:
  // it holds the file.
  std::unique_ptr<WritableFile> writer_;
  bool written_ = false;  // written whole, flushed and closed
  // The bits of the file replaced; for a new one those it was created with,
  // without execute bits.
  std::uint32_t replaced_mode_ = 0666;
  int cleanup_slot_ = -1;
};

}  // namespace rt
