#include "diskload/diskload.h"

#include "diskdialogue/data_directory.h"
#include "runtime/base/failure.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/program/program.h"

namespace diskload {

void DiskLoad::Run() {
  RestoreKindMenu();
  StorageDrive();
  SuiteDrive();
  if (restore_kind_ == "1") {
    RestoreAllFiles();
  } else {
    RestoreSelectedFiles();
  }
  Closing();
}

void DiskLoad::RestoreKindMenu() {
  rt::Screen& screen = runtime_.screen;
  // After a refused key the menu lines follow the message without a clear.
  restore_kind_ = dialogue_.MenuKey(
      1, 2, "You entered a number other than one or two.",
      [&] {
        screen.PrintLine("1.  I want to restore all the files on my storage disk to the drive on");
        screen.PrintLine("    which I have ZELMORA.");
        screen.PrintLine("2.  I want to restore selected files from my storage disk to the drive");
        screen.PrintLine("    on which I have ZELMORA.");
        screen.PrintLine("");
        screen.PrintLine("Which of the above do you want to do?");
      },
      diskdialogue::Dialogue::Redraw::kBelowMessage);
}

void DiskLoad::StorageDrive() {
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.PrintLine("Press the letter designating your storage drive then press ENTER.");
  screen.Locate(2, 1);
  storage_drive_ = rt::InputLine(screen, runtime_.keyboard, "What is your storage drive");
}

void DiskLoad::SuiteDrive() {
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.Locate(10, 5);
  screen.PrintLine("Thank you!  Now I need the letter representing your ZELMORA drive.");
  screen.Locate(12, 5);
  screen.PrintLine("Press the letter you use for your ZELMORA drive then press ENTER.");
  // No Locate: the prompt starts where the line above left the cursor, at
  // row 13, column 1.
  suite_drive_ = rt::InputLine(screen, runtime_.keyboard, "What is your ZELMORA drive");
}

void DiskLoad::RestoreAllFiles() {
  command_ = {
      {"copy", storage_drive_ + ":*.*", diskdialogue::DataDirectoryOn(suite_drive_) + "*.*"}};
  if (dialogue_.RunCommand(command_) != rt::Outcome::kDone) all_restored_ = false;
}

void DiskLoad::RestoreSelectedFiles() {
  rt::Screen& screen = runtime_.screen;
  const rt::Command listing{{"dir", storage_drive_ + ":\\*.*"}};
  const std::vector<std::string> instructions = {
      "",
      "",
      "     Choose one file from the above listing.",
      "",
      "     Type a period in the blank space in the file number you choose.",
      "     For example, to get 12345678 9 you would type 12345678.9 instead",
      "     of leaving the space blank.",
      "",
      "     Press ENTER when finished.",
      "",
  };
  do {
    dialogue_.FileChoice(listing, instructions,
                         "     What is the number of the file you want to transfer", file_name_,
                         confirmation_key_);
    if (dialogue_.NamesOneFile(file_name_)) {
      command_ = {{"copy", storage_drive_ + ":" + file_name_,
                   diskdialogue::DataDirectoryOn(suite_drive_) + file_name_}};
      if (dialogue_.RunCommand(command_) != rt::Outcome::kDone) all_restored_ = false;
    } else {
      all_restored_ = false;
    }
    dialogue_.ClearScreen();
    screen.PrintLine("Do you want to restore any other files (Y/N)?");
    more_files_ = runtime_.keyboard.ReadKey(screen);
  } while (more_files_ == "Y" || more_files_ == "y");
}

void DiskLoad::Closing() {
  rt::Screen& screen = runtime_.screen;
  dialogue_.ClearScreen();
  screen.Locate(10, 5);
  screen.PrintLine(all_restored_ ? "Thank you.  The files you requested should now be restored."
                                 : "Thank you.  Not every file you requested could be restored.");
  rt::EndProgram(dialogue_.ExitStatus());
}

}  // namespace diskload
