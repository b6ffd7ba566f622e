#include "runtime/files/files.h"

#include <cerrno>
#include <cstring>

#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/filesystem.h"
#include "runtime/files/temporary_file.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"

namespace rt {

namespace {

constexpr char kEndOfFile = '\x1a';

// The most room of an input file that a closed channel keeps for the next
// open: a food record's file takes a few hundred bytes.
constexpr size_t kKeptInputRoom = 4096;

std::string ChannelName(int channel) { return "channel " + std::to_string(channel); }

// Drops the bytes from the first end-of-file byte on.
void CutAtEndOfFile(std::string& data) {
  if (const void* end = std::memchr(data.data(), kEndOfFile, data.size())) {
    data.resize(static_cast<size_t>(static_cast<const char*>(end) - data.data()));
  }
}

}  // namespace

struct Files::Channel {
  Mode mode = Mode::kInput;
  std::string dos_path;
  // Input: the file's bytes up to its end-of-file byte, and the read position.
  std::string data;
  size_t position = 0;
  // Output: the temporary that replaces the file (the lines are in data).
  TemporaryFile temp;
};

Files::Files(FileSystem& fs, std::string root)
    : fs_(fs), root_(std::move(root)), set_(fs_, root_) {}

// The temporaries of unclosed outputs remove themselves; the set's go with it.
Files::~Files() = default;

Files::Channel& Files::Get(int channel, const char* action) {
  if (channel != 1 && channel != 2) {
    Fail(std::string(action) + " " + ChannelName(channel), "", "there are only channels 1 and 2");
  }
  auto& slot = channels_[static_cast<size_t>(channel - 1)];
  if (!slot) Fail(std::string(action) + " " + ChannelName(channel), "", "no file is open on it");
  return *slot;
}

void Files::OpenFile(std::string_view dos_path, int channel, Mode mode) {
  if (channel != 1 && channel != 2) {
    Fail("cannot open", std::string(dos_path),
         ChannelName(channel) + " does not exist; there are only 1 and 2");
  }
  const size_t index = static_cast<size_t>(channel - 1);
  auto& slot = channels_[index];
  if (slot) Fail("cannot open", std::string(dos_path), ChannelName(channel) + " is already open");

  // An input channel closed before is taken again, with the room of its
  // path and (small) bytes: a run that reads one small file per entry
  // allocates nothing per file once the largest has been read.
  std::unique_ptr<Channel> opened;
  if (mode == Mode::kInput && spare_[index]) {
    opened = std::move(spare_[index]);
    opened->position = 0;
  } else {
    opened = std::make_unique<Channel>();
  }
  opened->mode = mode;
  opened->dos_path.assign(dos_path);
  // An input file whose names all exist as written is read at once, without
  // looking up each name: the file ResolveDosPath would find (PlainDosPath).
  if (mode == Mode::kInput && PlainDosPath(root_, dos_path, &host_scratch_) &&
      fs_.ReadAll(host_scratch_, &opened->data, kMaxInputBytes) == 0) {
    CutAtEndOfFile(opened->data);
    slot = std::move(opened);
    return;
  }

  const std::string& path = opened->dos_path;
  std::string host;
  std::optional<bool> is_directory;
  if (int error = set_.Resolve(dos_path, &host, &is_directory)) {
    Fail("cannot open", path, CauseOf(error));
  }
  if (mode == Mode::kInput) {
    if (int error = fs_.ReadAll(host, &opened->data, kMaxInputBytes)) {
      Fail("cannot open", path, CauseOf(error));
    }
    CutAtEndOfFile(opened->data);
  } else {
    // A path ending in "/" or naming a directory cannot become a file.
    FileInfo info;
    if (host.empty() || host.back() == '/' ||
        (is_directory ? *is_directory : fs_.Stat(host, &info) == 0 && info.is_directory)) {
      Fail("cannot open", path, CauseOf(EISDIR));
    }
    if (int error = opened->temp.Create(fs_, host)) Fail("cannot open", path, CauseOf(error));
  }
  slot = std::move(opened);
}

std::string Files::ReadTextField(int channel) {
  std::string field;
  ReadTextField(channel, field);
  return field;
}

void Files::ReadTextField(int channel, std::string& field) {
  const FieldSpan span = ReadTextFieldSpan(channel);
  field.assign(channels_[static_cast<size_t>(channel - 1)]->data.data() + span.offset, span.size);
}

Files::FieldSpan Files::ReadTextFieldSpan(int channel) {
  Channel& c = Get(channel, "cannot read");
  if (c.mode != Mode::kInput) Fail("cannot read", c.dos_path, "the file is open for output");
  if (c.position >= c.data.size()) Fail("cannot read", c.dos_path, "read past the end of the file");
  // The field ends at the first of the three delimiters, found in one pass.
  const size_t size = c.data.size();
  const FieldSpan span{c.position, FieldEnd(std::string_view(c.data).substr(c.position))};
  const size_t end = span.offset + span.size;
  if (end == size) {
    c.position = size;
    return span;
  }
  c.position = end + 1;
  if (c.data[end] == '\r' && c.position < size && c.data[c.position] == '\n') ++c.position;
  return span;
}

double Files::ReadNumberField(int channel) { return TextValue(ReadTextField(channel)); }

void Files::PrintNumberLine(float value, int channel) {
  Channel& c = Get(channel, "cannot write");
  if (c.mode != Mode::kOutput) Fail("cannot write", c.dos_path, "the file is open for input");
  c.data += NumberText(value);
  c.data += "\r\n";
}

void Files::PrintLine(std::string_view text, int channel) {
  Channel& c = Get(channel, "cannot write");
  if (c.mode != Mode::kOutput) Fail("cannot write", c.dos_path, "the file is open for input");
  c.data += text;
  c.data += "\r\n";
}

void Files::CloseFile(int channel) {
  Get(channel, "cannot close");
  const size_t index = static_cast<size_t>(channel - 1);
  std::unique_ptr<Channel> c = std::move(channels_[index]);
  if (c->mode == Mode::kInput) {
    // A small file's room is kept for the next; a larger one is given back,
    // so that a run holds no more than it did while reading it.
    if (c->data.capacity() > kKeptInputRoom) std::string().swap(c->data);
    spare_[index] = std::move(c);
    return;
  }

  int error = c->temp.Write(c->data);
  if (error == 0 && !set_.holding()) error = c->temp.Rename();
  if (error != 0) Fail("cannot write", c->dos_path, CauseOf(error));  // the temporary goes with c
  if (set_.holding()) set_.Hold(c->dos_path, std::move(c->temp));
}

std::string Files::CloseFileTakingBytes(int channel) {
  Channel& c = Get(channel, "cannot close");
  if (c.mode != Mode::kInput) Fail("cannot close", c.dos_path, "the file is open for output");
  std::string bytes = std::move(c.data);
  c.data = std::string();
  CloseFile(channel);
  return bytes;
}

}  // namespace rt
