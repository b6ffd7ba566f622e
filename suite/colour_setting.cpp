/*
 * Reads one flag field from a file and sets the screen colours by it.
 */
#include "suite/colour_setting.h"

#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/text/text.h"

namespace suite {

void ApplyColourSetting(rt::Files& files, rt::Screen& screen) {
  files.OpenFile(kColourFile, 1, rt::Files::Mode::kInput);
  const rt::Text flag = files.ReadTextField(1);
  files.CloseFile(1);
  // Any other text, even a lower-case y, changes nothing.
  if (flag == "Y") screen.SetColor(7, 1);
}

}  // namespace suite
