#pragma once
// Sequential text files on channels 1 and 2, one pass per file.
//
// Input: a field runs to the next comma or line end (LF, CR or CRLF; the
// delimiter is consumed); a 0x1A byte ends the file; there is no quote
// handling and no blank stripping. Reading past the end is a failing
// operation. Only regular files of at most kMaxInputBytes are read: a pipe,
// a device or a directory in a file's place is a failing operation, and so
// is a larger file. Output: lines end in CRLF; a file is written under a
// temporary name beside its real one (temporary_file.h) and renamed into
// place only when complete, so a replaced file is never left half-written;
// while this object's FileSet holds, it is renamed with the rest of the set
// (file_set.h).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/files/dos_path.h"
#include "runtime/files/file_set.h"

namespace rt {

class FileSystem;

// Larger than any file the suite writes or reads by many times.
inline constexpr std::uint64_t kMaxInputBytes = 16 * 1024 * 1024;

class Files {
 public:
  enum class Mode { kInput, kOutput };

  // root: the host directory that DOS paths are relative to.
  Files(FileSystem& fs, std::string root);
  // Removes every temporary file that was not renamed into place.
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Fails when the channel is not 1 or 2 or already open, when an input file
  // cannot be read (a directory is not a file), or when an output's
  // temporary file cannot be created.
  void OpenFile(std::string_view dos_path, int channel, Mode mode);
  std::string ReadTextField(int channel);
  // The same into `field`, which keeps its room from field to field.
  void ReadTextField(int channel, std::string& field);
  // The same as where the field lies in the input's bytes, for a reader
  // that takes the bytes at the close (CloseFileTakingBytes) and keeps its
  // fields as views of them instead of copies.
  struct FieldSpan {
    size_t offset = 0;
    size_t size = 0;
  };
  FieldSpan ReadTextFieldSpan(int channel);
  double ReadNumberField(int channel);  // TextValue of the next field
  // NumberText of a single, then CR LF. A double is refused at compile
  // time rather than narrowed without a word.
  void PrintNumberLine(float value, int channel);
  void PrintNumberLine(double value, int channel) = delete;
  // The text as it stands, then CR LF.
  void PrintLine(std::string_view text, int channel);
  // For output: writes, flushes to stable storage and closes the temporary
  // file, then renames it into place (or holds it, see FileSet::HoldOutputs).
  void CloseFile(int channel);
  // Closes an input channel and hands over its bytes (those up to the
  // end-of-file byte, where the spans of its fields lie).
  std::string CloseFileTakingBytes(int channel);

  // The set of files this object's outputs are replaced together in: an
  // output closed while the set holds is held there (file_set.h).
  FileSet& file_set() { return set_; }

  FileSystem& fs() { return fs_; }
  const std::string& root() const { return root_; }

 private:
  struct Channel;
  Channel& Get(int channel, const char* action);

  FileSystem& fs_;
  std::string root_;
  std::array<std::unique_ptr<Channel>, 2> channels_;
  std::array<std::unique_ptr<Channel>, 2> spare_;  // input channels closed, kept for their room
  std::string host_scratch_;  // the host path of the input being opened
  FileSet set_;  // last: its held temporaries go before the channels'
};

}  // namespace rt
