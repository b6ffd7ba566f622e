#include "suite/user_number.h"

#include "runtime/text/numbers.h"

namespace suite {

rt::Text ReadUserSsn(rt::Files& files) {
  files.OpenFile(kUserNumberFile, 1, rt::Files::Mode::kInput);
  rt::Text user_ssn = files.ReadTextField(1);
  files.CloseFile(1);
  return user_ssn;
}

bool IsPossibleUserNumber(std::string_view user_ssn) {
  const double v = rt::TextValue(user_ssn);
  return v >= 1 && v <= 999999999;
}

rt::Text UserFileStemOf(std::string_view user_ssn) {
  return "MORVADEX\\" + rt::SubText(user_ssn, 1, 8) + "." + rt::SubText(user_ssn, 9, 1);
}

}  // namespace suite
