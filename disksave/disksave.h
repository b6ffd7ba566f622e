#pragma once
// DISKSAVE: the backup dialogue. It copies the data files of
// morvadex\compact onto a backup disk, all at once or one at a time, can
// format a new disk first and can erase the files it copied.

#include <string>

#include "diskdialogue/dialogue.h"
#include "runtime/command/command.h"

namespace disksave {

// What a backup holds and what it leaves out, below the last screen where a
// person reads it (a terminal; the screen log stays as it is).
extern const char* const kBackupHolds[3];

class DiskSave {
 public:
  explicit DiskSave(rt::CommandRuntime& runtime) : runtime_(runtime), dialogue_(runtime) {}

  // The whole dialogue; ends through EndProgram, with status 0 when every
  // disk command was done and 1 when one failed.
  void Run();

  // The steps, in the order Run takes them.
  void BackupKindMenu();
  void ReceivingDrive();
  void DataDrive();
  void FormatDisk();
  void TransferModeMenu();
  void EraseChoiceMenu();
  void CopyAllFiles();
  void CopyOneFileAtATime();
  void CopyOneFile();  // the copy of the chosen file, then its erase
  void AnotherFileMenu();
  // Says so when not every file was transferred, and ends the program: with
  // status 0 only when every disk command of the run was done. On a
  // terminal the last screen says what the backup holds (kBackupHolds).
  [[noreturn]] void Finish();

 private:
  // Runs command_ and gives its outcome.
  rt::Outcome RunCommandText();
  // Says why an erase was skipped, below the copy's output.
  void SkippedErase(const char* message);

  rt::CommandRuntime& runtime_;
  diskdialogue::Dialogue dialogue_;

  std::string backup_kind_;      // "1" new disk, to be formatted; "2" used before
  std::string receiving_drive_;  // as typed
  std::string data_drive_;       // as typed
  std::string transfer_mode_;    // "1" all files at once; "2" one file at a time
  std::string erase_choice_;     // "1" erase each copied file; "2" leave them
  std::string another_file_;     // "1" another file; "2" finished
  std::string file_name_;        // as typed
  std::string confirmation_key_;
  rt::Command command_;          // the command being built
  bool all_transferred_ = true;  // every copy done, no file name refused
};

}  // namespace disksave
