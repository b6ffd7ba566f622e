#include "disksave/disksave.h"

#include "diskdialogue/data_directory.h"
#include "runtime/base/failure.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"

namespace disksave {

namespace {

const char kOneOrTwo[] = "You entered a number other than one or two.";
const char kAllNotErased[] =
    "The original data was not erased, because not every file could be copied.";
const char kNotErased[] = "The file was not erased, because it could not be copied.";

}  // namespace

void DiskSave::Run() {
  BackupKindMenu();
  ReceivingDrive();
  DataDrive();
  if (backup_kind_ == "1") FormatDisk();
  TransferModeMenu();
  EraseChoiceMenu();
  if (transfer_mode_ == "1") {
    CopyAllFiles();
  } else {
    CopyOneFileAtATime();
  }
  Finish();
}

rt::Outcome DiskSave::RunCommandText() { return dialogue_.RunCommand(command_); }

const char* const kBackupHolds[3] = {
    "The backup holds the files of morvadex\\compact alone: the diet records and the",
    "analysis's results beside it are not on it. To keep a diet record, export it",
    "(dietrecord --export >record.csv) and keep that file with the backup."};

void DiskSave::Finish() {
  rt::Screen& screen = runtime_.screen;
  if (!all_transferred_) {
    screen.PrintLine("Not every file could be transferred; the messages above say which.");
  }
  if (runtime_.pacer.Watched()) {
    screen.PrintLine("");
    for (const char* line : kBackupHolds) screen.PrintLine(line);
  }
  rt::EndProgram(dialogue_.ExitStatus());
}

void DiskSave::BackupKindMenu() {
  rt::Screen& screen = runtime_.screen;
  // The bounds are single-precision values compared with the key's double.
  backup_kind_ = dialogue_.MenuKey(static_cast<double>(0.9f), static_cast<double>(2.1f),
                                   kOneOrTwo, [&] {
    screen.PrintLine("1.  This is a new backup disk which needs formatting.");
    screen.PrintLine("2.  I am adding data to a backup disk I have used before.");
    screen.PrintLine("");
    screen.PrintLine("Which of the above do you want to do?");
  });
}

void DiskSave::ReceivingDrive() {
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.PrintLine("Press the letter designating your receiving drive, then press ENTER.");
  screen.Locate(2, 1);
  receiving_drive_ = rt::InputLine(
      screen, runtime_.keyboard, "What letter designates the drive to which you will transfer the data");
}

void DiskSave::DataDrive() {
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.Locate(10, 5);
  screen.PrintLine("Thank you!  Now please press the letter for the drive on which the original");
  screen.Locate(11, 5);
  screen.PrintLine("data is located, then press ENTER.");
  screen.Locate(13, 5);
  data_drive_ =
      rt::InputLine(screen, runtime_.keyboard, "On what drive is your data presently located");
}

void DiskSave::FormatDisk() {
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.PrintLine("Are you sure you want to format your disk?  If you are sure, press Y.");
  if (!dialogue_.ConfirmY(confirmation_key_)) return;
  // Always with the receiving drive: a format without a drive would format
  // the current drive, which holds the suite's own data.
  command_ = {{"format", receiving_drive_ + ":"}};
  RunCommandText();
}

void DiskSave::TransferModeMenu() {
  rt::Screen& screen = runtime_.screen;
  do {
    dialogue_.ClearScreen();
    screen.PrintLine("1.  I want to transfer all of the data.");
    screen.PrintLine("    I have enough room on my receiving drive for it all.");
    screen.PrintLine("");
    screen.PrintLine("2.  I want to select and transfer one file at a time.");
    screen.PrintLine("");
    screen.PrintLine("     Type a 1 or a 2 to make your selection.");
    transfer_mode_ = runtime_.keyboard.ReadKey(screen);
  } while (transfer_mode_ != "1" && transfer_mode_ != "2");
}

void DiskSave::EraseChoiceMenu() {
  rt::Screen& screen = runtime_.screen;
  erase_choice_ = dialogue_.MenuKey(1, 2, kOneOrTwo, [&] {
    screen.Locate(5, 10);
    screen.PrintLine("Thank you!");
    dialogue_.Pause(diskdialogue::Dialogue::kThanksPause);
    dialogue_.ClearScreen();
    screen.PrintLine("1.  Erase the original data, once it is transferred.");
    screen.PrintLine("2.  Do not erase the original data.");
    screen.PrintLine("");
    screen.PrintLine("Which of the above choices do you want?");
  });
}

void DiskSave::SkippedErase(const char* message) {
  runtime_.screen.PrintLine(message);
  dialogue_.Pause(diskdialogue::Dialogue::kErrorPause);
}

void DiskSave::CopyAllFiles() {
  command_ = {
      {"copy", diskdialogue::DataDirectoryOn(data_drive_) + "*.*", receiving_drive_ + ":*.*"}};
  const rt::Outcome copied = RunCommandText();
  if (copied != rt::Outcome::kDone) all_transferred_ = false;
  if (erase_choice_ != "1") return;
  // Only a copy that took every file lets the originals go.
  if (copied != rt::Outcome::kDone) {
    SkippedErase(kAllNotErased);
    return;
  }
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.PrintLine("If you still want to erase all files, press Y and ENTER.");
  screen.PrintLine("If you abort at this time, you will be left in the wrong subdirectory and");
  screen.PrintLine("you will be forced to begin the program from the beginning.");
  // Each original goes only while its copy on the receiving drive still
  // holds the same bytes.
  command_ = {{"erase", diskdialogue::DataDirectoryOn(data_drive_) + "*.*"}, receiving_drive_ + ":"};
  if (RunCommandText() != rt::Outcome::kDone) SkippedErase(kAllNotErased);
}

void DiskSave::CopyOneFileAtATime() {
  const rt::Command listing{{"dir", diskdialogue::DataDirectoryText() + "\\*.*"}};
  const std::vector<std::string> instructions = {
      "",
      "",
      "     Please type the file number of your choice.",
      "     Place a period in the blank space.  For example, your file might",
      "     look like this:  12345678.9 with the period substituted for the blank.",
      "",
  };
  for (;;) {
    dialogue_.FileChoice(listing, instructions, "     What is the file you want to transfer",
                         file_name_, confirmation_key_);
    if (dialogue_.NamesOneFile(file_name_)) {
      CopyOneFile();
    } else {
      all_transferred_ = false;
    }
    AnotherFileMenu();
    if (another_file_ != "1") return;
  }
}

void DiskSave::CopyOneFile() {
  command_ = {
      {"copy", diskdialogue::DataDirectoryOn(data_drive_) + file_name_, receiving_drive_ + ":"}};
  const rt::Outcome copied = RunCommandText();
  if (copied != rt::Outcome::kDone) all_transferred_ = false;
  if (erase_choice_ != "1") return;
  // Only a file that was copied may be erased, and only while its copy
  // still holds the same bytes.
  if (copied == rt::Outcome::kDone) {
    command_ = {{"erase", diskdialogue::DataDirectoryOn(data_drive_) + file_name_},
                receiving_drive_ + ":"};
    if (RunCommandText() != rt::Outcome::kDone) SkippedErase(kNotErased);
  } else {
    SkippedErase(kNotErased);
  }
}

void DiskSave::AnotherFileMenu() {
  rt::Screen& screen = runtime_.screen;
  another_file_ = dialogue_.MenuKey(1, 2, "You must enter either a 1 or a 2.", [&] {
    screen.Locate(5, 5);
    screen.PrintLine("1.  I want to transfer another file.");
    screen.Locate(6, 5);
    screen.PrintLine("2.  I am finished.");
    screen.Locate(7, 5);
    screen.PrintLine("Which of the above to you want to do?");
  });
}

}  // namespace disksave
