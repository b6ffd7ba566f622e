/*
 * Writes the text of a commit record, reads it back with strict checks, and finishes an
 * interrupted file replacement from it. Decoding proves the bytes intact and each entry well
 * formed; NamesOnlyTargets then asks the caller's predicates whether the names may be touched.
 * RecoverCommit runs those checks and a look at the temporaries before it changes anything, then
 * renames, removes, syncs directories, deletes the record and sweeps leftovers, in that order. It
 * keeps no state between calls: progress shows in which temporaries and targets still exist, so a
 * run that stops midway can be repeated.
 */
#include "runtime/files/commit_record.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <set>

#include "runtime/files/filesystem.h"
#include "runtime/files/temporary_file.h"

namespace rt {

namespace {

constexpr std::string_view kHeader = "ZELMORA COMMIT 1\n";
constexpr std::string_view kEnd = "END ";
// Records are a few hundred bytes; anything much larger is not one.
constexpr std::uint64_t kMaxRecord = 1 << 20;

std::string Checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would flip the upper 56 bits too and make the sum differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the lowest four bits at the right, so leading zeros stay and the text has 16 digits
  // whatever the hash.
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<size_t>(i)] = kHex[hash & 0xf];
  return text;
}

// Reads "<length>:<bytes>" at `at`, moving past it.
bool ReadCounted(std::string_view record, size_t* at, std::string* out) {
  size_t length = 0;
  const char* begin = record.data() + *at;
  const char* end = record.data() + record.size();
  const auto [next, error] = std::from_chars(begin, end, length);
  // from_chars takes no blank or sign for an unsigned type and reports overflow, so "-1:", " 3:"
  // and a number too big for size_t fail here.
  if (error != std::errc() || next == begin || next == end || *next != ':') return false;
  const size_t start = static_cast<size_t>(next - record.data()) + 1;
  // Compared by subtraction because start + length could wrap for a huge length; start is at most
  // record.size(), as the colon was found inside the record.
  if (length > record.size() - start) return false;
  *out = std::string(record.substr(start, length));
  *at = start + length;
  return true;
}

// A relative path of plain names: none empty, "." or "..".
bool PlainRelative(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    // An absolute path is refused here too: "/etc/x" has an empty first name, as "A/" has an empty
    // last one.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos) {
      return false;
    }
    if (end == path.size()) return true;
    start = end + 1;
  }
}

// Returns a view into the caller's text. A path without "/" gives an empty directory, so two files
// directly below the root compare as neighbours.
std::string_view DirOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A temporary beside its own target, both plain; or a plain target alone,
// to be removed.
bool Sound(const CommitEntry& entry) {
  if (entry.temp.empty()) return PlainRelative(entry.target);
  return PlainRelative(entry.temp) && PlainRelative(entry.target) &&
         DirOf(entry.temp) == DirOf(entry.target) &&
         IsTemporaryNameOf(NameOf(entry.temp), NameOf(entry.target));
}

std::string DirHost(const std::string& host) {
  const size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

std::string EncodeCommitRecord(const std::vector<CommitEntry>& entries) {
  std::string record(kHeader);
  for (const CommitEntry& entry : entries) {
    record += std::to_string(entry.temp.size()) + ":" + entry.temp + " " +
              std::to_string(entry.target.size()) + ":" + entry.target + "\n";
  }
  // Taken before the END line is added, as the decoder sums the same span. For A/H replaced from
  // A/.H.tmp-1-1 the line summed is "12:A/.H.tmp-1-1 3:A/H"; a removal of A/H is "0: 3:A/H".
  const std::string sum = Checksum(record);
  record += std::string(kEnd) + std::to_string(entries.size()) + " " + sum + "\n";
  return record;
}

bool DecodeCommitRecord(std::string_view record, std::vector<CommitEntry>* entries) {
  if (record.substr(0, kHeader.size()) != kHeader) return false;
  std::vector<CommitEntry> found;
  size_t at = kHeader.size();
  // An entry line starts with a digit, so it can't be taken for the end line. If the record stops
  // early, ReadCounted finds no number and the loop ends in failure.
  while (record.substr(at, kEnd.size()) != kEnd) {
    CommitEntry entry;
    if (!ReadCounted(record, &at, &entry.temp)) return false;
    if (at >= record.size() || record[at] != ' ') return false;
    ++at;
    if (!ReadCounted(record, &at, &entry.target)) return false;
    if (at >= record.size() || record[at] != '\n') return false;
    ++at;
    if (!Sound(entry)) return false;
    found.push_back(std::move(entry));
  }
  // Rebuilding the whole last line and comparing it checks the count, the checksum, the line end
  // and the absence of further bytes at once.
  const std::string expected_end =
      std::string(kEnd) + std::to_string(found.size()) + " " + Checksum(record.substr(0, at)) + "\n";
  if (record.substr(at) != expected_end) return false;
  *entries = std::move(found);
  return true;
}

std::string HostBelow(const std::string& root, std::string_view relative) {
  if (!root.empty() && root.back() == '/') return root + std::string(relative);
  return root + "/" + std::string(relative);
}

std::string RelativeTo(const std::string& root, const std::string& host) {
  const std::string prefix = !root.empty() && root.back() == '/' ? root : root + "/";
  // The "/" at the end of the prefix keeps /suite2/x from counting as below /suite. The root
  // itself gives an empty result.
  if (host.size() <= prefix.size() || host.compare(0, prefix.size(), prefix) != 0) return {};
  return host.substr(prefix.size());
}

bool NamesOnlyTargets(const std::vector<CommitEntry>& entries, std::string_view record,
                      const CommitTargets& targets, std::string* stray,
                      const CommitTargets& removable) {
  for (const CommitEntry& entry : entries) {
    // Entries are sound (a temporary beside its target, plain names), so the
    // same directory text is the same directory.
    const std::string_view name = NameOf(entry.target);
    // An empty `targets` refuses every entry; calling an empty std::function would throw.
    if (DirOf(entry.target) != DirOf(record) || !targets || !targets(name) ||
        (entry.temp.empty() && (!removable || !removable(name)))) {
      *stray = entry.target;
      return false;
    }
  }
  return true;
}

namespace {

// EBADMSG, with the temporary in `failure`, when a temporary of the record
// stands in its directory as anything but a regular file; the error of the
// listing when the directory cannot be listed; else 0. The directory is
// listed once (names and kinds, links not followed for the test).
int CheckTemporariesAreFiles(FileSystem& fs, const std::string& root, const std::string& record,
                             const std::vector<CommitEntry>& entries, RecoveryFailure* failure) {
  std::vector<FileInfo> listed;
  // One listing is enough: the caller has already matched every target to the record's directory,
  // and a sound entry has its temporary beside its target.
  if (int error = fs.ListNames(DirHost(record), &listed)) return error;
  for (const CommitEntry& entry : entries) {
    if (entry.temp.empty()) continue;
    const std::string temp = HostBelow(root, entry.temp);
    const std::string name = temp.substr(temp.find_last_of('/') + 1);
    for (const FileInfo& info : listed) {
      // A temporary missing from the listing passes, since an earlier run may have renamed it.
      if (info.name != name) continue;
      if (info.is_link || info.is_directory || info.is_special) {
        failure->stray = entry.temp;
        failure->stray_is_no_file = true;
        return EBADMSG;
      }
    }
  }
  return 0;
}

}  // namespace

int RecoverCommit(FileSystem& fs, const std::string& root, const std::string& record,
                  const CommitTargets& targets, RecoveryFailure* failure,
                  const CommitTargets& removable) {
  const auto fail = [failure](int error, const std::string& host) {
    failure->error = error;
    failure->host = host;
    return error;
  };
  std::string bytes;
  const int read_error = fs.ReadAll(record, &bytes, kMaxRecord);
  // ENOENT means no set was decided, which leaves only the sweep at the end.
  if (read_error != 0 && read_error != ENOENT) return fail(read_error, record);
  if (read_error == 0) {
    std::vector<CommitEntry> entries;
    if (!DecodeCommitRecord(bytes, &entries)) return fail(EBADMSG, record);
    const std::string relative = RelativeTo(root, record);
    if (relative.empty() ||
        !NamesOnlyTargets(entries, relative, targets, &failure->stray, removable)) {
      return fail(EBADMSG, record);
    }
    // The last check before the first change; a refusal up to here leaves every file as it was.
    if (int error = CheckTemporariesAreFiles(fs, root, record, entries, failure)) {
      return fail(error, record);
    }
    std::set<std::string> dirs;
    for (const CommitEntry& entry : entries) {
      if (entry.temp.empty()) continue;  // removals follow the renames
      const std::string temp = HostBelow(root, entry.temp);
      const std::string target = HostBelow(root, entry.target);
      FileInfo info;
      // A temporary that is gone was renamed before the run stopped.
      if (fs.Stat(temp, &info) != 0) continue;
      // Stopping here keeps the record, and the next run skips the temporaries already renamed and
      // goes on with the rest.
      if (int error = fs.Rename(temp, target)) return fail(error, target);
      dirs.insert(DirHost(target));
    }
    for (const CommitEntry& entry : entries) {
      if (!entry.temp.empty()) continue;
      const std::string target = HostBelow(root, entry.target);
      const int error = fs.Remove(target);
      // A target already gone counts as removed, so a repeated run gets past it.
      if (error != 0 && error != ENOENT) return fail(error, target);
      dirs.insert(DirHost(target));
    }
    // Must come before the record is deleted: after a power loss the record could otherwise be
    // gone while a rename had not reached the disk, with nothing left to repeat it.
    for (const std::string& dir : dirs) {
      if (int error = fs.SyncDirectory(dir)) return fail(error, dir);
    }
    if (int error = fs.Remove(record)) return fail(error, record);
  }
  // Leftovers of runs that stopped before deciding their set.
  std::string path;
  // Must stay last. Every failure above returns first, so the sweep can't delete a temporary that
  // a remaining record still needs.
  if (int error = RemoveLeftoverTemporaries(fs, DirHost(record), &path)) return fail(error, path);
  return 0;
}

}  // namespace rt
