#pragma once
// DISKLOAD: the restore dialogue. It copies files from the storage (backup)
// disk back into morvadex\compact, all at once or one at a time.

#include <string>

#include "diskdialogue/dialogue.h"
#include "runtime/command/command.h"

namespace diskload {

class DiskLoad {
 public:
  explicit DiskLoad(rt::CommandRuntime& runtime) : runtime_(runtime), dialogue_(runtime) {}

  // The whole dialogue; ends through EndProgram, with status 0 when every
  // disk command was done and 1 when one failed.
  void Run();

  // The steps, in the order Run takes them.
  void RestoreKindMenu();
  void StorageDrive();
  void SuiteDrive();
  void RestoreAllFiles();
  void RestoreSelectedFiles();
  // Says whether every requested file was restored, and ends the program.
  [[noreturn]] void Closing();

 private:
  rt::CommandRuntime& runtime_;
  diskdialogue::Dialogue dialogue_;

  std::string restore_kind_;   // "1" all files of the storage disk; "2" selected files
  std::string storage_drive_;  // as typed
  std::string suite_drive_;    // as typed
  std::string file_name_;      // as typed
  std::string confirmation_key_;
  std::string more_files_;     // "Y" or "y" restores another file
  rt::Command command_;        // the command being built
  bool all_restored_ = true;   // every copy done, no file name refused
};

}  // namespace diskload
