#pragma once
// Sequential text files on channels 1 and 2, one pass per file.
//
// Input: a field runs to the next comma or line end (LF, CR or CRLF; the
// delimiter is consumed); a 0x1A byte ends the file; there is no quote
// handling and no blank stripping. Reading past the end is a failing
// operation. Output: lines end in CRLF; a file is written under a temporary
// name beside its real one and renamed into place only when complete, so a
// replaced file is never left half-written.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class FileSystem;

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
  double ReadNumberField(int channel);  // TextValue of the next field
  void PrintNumberLine(float value, int channel);
  void PrintNumberLine(double value, int channel);
  // For output: writes, flushes to stable storage and closes the temporary
  // file, then renames it into place (or holds it, see HoldOutputs).
  void CloseFile(int channel);

  // From now on, output files closed are held complete under their temporary
  // names; CommitOutputs renames them into place in the order they were
  // closed. Several files are so replaced together, only when all are whole;
  // when a rename fails, the files already renamed get their old contents
  // back (or are removed when they are new), so none or all are replaced.
  void HoldOutputs();
  void CommitOutputs();

  FileSystem& fs() { return fs_; }
  const std::string& root() const { return root_; }

 private:
  struct Channel;
  struct Held {
    std::string dos_path, temp, target;
    int cleanup_slot;
  };
  Channel& Get(int channel, const char* action);
  // Puts back what a committed file held before (best effort: a failure
  // here leaves the new contents whole).
  void Restore(const Held& file, bool existed, const std::string& data);

  FileSystem& fs_;
  std::string root_;
  std::array<std::unique_ptr<Channel>, 2> channels_;
  bool holding_ = false;
  std::vector<Held> held_;
};

}  // namespace rt
