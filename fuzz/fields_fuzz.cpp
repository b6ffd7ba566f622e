// The field reader over arbitrary bytes: every read gives a field or fails
// cleanly at the end; a field never holds a delimiter; the fields are the
// bytes before the end-of-file byte without their delimiters; and the
// number field is the value of the text field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/base/failure.h"
#include "runtime/files/files.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/text/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  rt::MemoryFileSystem fs;
  fs.AddFile("/suite/F", bytes);
  rt::Files files(fs, "/suite");
  files.OpenFile("F", 1, rt::Files::Mode::kInput);
  files.OpenFile("f", 2, rt::Files::Mode::kInput);

  std::string expected;
  for (char c : bytes.substr(0, bytes.find('\x1a'))) {
    if (c != ',' && c != '\r' && c != '\n') expected += c;
  }
  std::string joined;
  for (std::size_t reads = 0;; ++reads) {
    if (reads > bytes.size() + 1) std::abort();  // the reader does not advance
    std::string field;
    try {
      field = files.ReadTextField(1);
    } catch (const rt::Failure&) {
      bool number_failed = false;
      try {
        files.ReadNumberField(2);
      } catch (const rt::Failure&) {
        number_failed = true;
      }
      if (!number_failed || joined != expected) std::abort();
      files.CloseFile(1);
      files.CloseFile(2);
      return 0;
    }
    if (field.find_first_of(",\r\n\x1a") != std::string::npos) std::abort();
    const double number = files.ReadNumberField(2);
    const double value = rt::TextValue(field);
    if (!(number == value || (number != number && value != value))) std::abort();
    joined += field;
  }
}
