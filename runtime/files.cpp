#include "runtime/files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/cleanup.h"
#include "runtime/dos_path.h"
#include "runtime/failure.h"
#include "runtime/filesystem.h"
#include "runtime/numbers.h"

namespace rt {

namespace {

constexpr char kEndOfFile = '\x1a';

std::atomic<unsigned long> temp_counter{0};

// The name of a file's temporary sibling. It starts with "." and is longer
// than 8.3, so no DOS name the programs write can collide with it.
std::string TempPathFor(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(++temp_counter);
}

std::string ChannelName(int channel) { return "channel " + std::to_string(channel); }

// The host path of a DOS path whose every name is plain (not empty, not
// "." or "..", no trailing blank, no "/" or NUL) and taken exactly as
// written: what ResolveDosPath gives when each name exists as written,
// joined the same way. Empty when a name is not plain.
std::string PlainHostPath(const std::string& root, std::string_view dos_path) {
  std::string host = root;
  size_t start = 0;
  while (true) {
    size_t end = dos_path.find('\\', start);
    if (end == std::string_view::npos) end = dos_path.size();
    const std::string_view name = dos_path.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." || name.back() == ' ' ||
        name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
      return std::string();
    }
    if (host.empty() || host.back() != '/') host += '/';
    host += name;
    if (end == dos_path.size()) return host;
    start = end + 1;
  }
}

}  // namespace

struct Files::Channel {
  Mode mode = Mode::kInput;
  std::string dos_path;
  // Input: the file's bytes up to its end-of-file byte, and the read position.
  std::string data;
  size_t position = 0;
  // Output: the temporary file, its cleanup slot and the host path it replaces.
  std::unique_ptr<WritableFile> writer;
  std::string temp, target;
  int cleanup_slot = -1;
};

Files::Files(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

Files::~Files() {
  for (auto& channel : channels_) {
    if (channel && channel->writer) {
      channel->writer->Close();
      fs_.Remove(channel->temp);
      ReleaseTempFile(channel->cleanup_slot);
    }
  }
  for (const Held& held : held_) {
    fs_.Remove(held.temp);
    ReleaseTempFile(held.cleanup_slot);
  }
}

Files::Channel& Files::Get(int channel, const char* action) {
  if (channel != 1 && channel != 2) {
    Fail(std::string(action) + " " + ChannelName(channel), "", "there are only channels 1 and 2");
  }
  auto& slot = channels_[static_cast<size_t>(channel - 1)];
  if (!slot) Fail(std::string(action) + " " + ChannelName(channel), "", "no file is open on it");
  return *slot;
}

void Files::OpenFile(std::string_view dos_path, int channel, Mode mode) {
  const std::string path(dos_path);
  if (channel != 1 && channel != 2) {
    Fail("cannot open", path, ChannelName(channel) + " does not exist; there are only 1 and 2");
  }
  auto& slot = channels_[static_cast<size_t>(channel - 1)];
  if (slot) Fail("cannot open", path, ChannelName(channel) + " is already open");

  auto opened = std::make_unique<Channel>();
  opened->mode = mode;
  opened->dos_path = path;
  // An input file whose names all exist as written is read at once, without
  // looking up each name: the file ResolveDosPath would find.
  if (mode == Mode::kInput) {
    const std::string plain = PlainHostPath(root_, dos_path);
    if (!plain.empty() && fs_.ReadAll(plain, &opened->data) == 0) {
      const size_t end = opened->data.find(kEndOfFile);
      if (end != std::string::npos) opened->data.resize(end);
      slot = std::move(opened);
      return;
    }
  }

  std::string host;
  if (int error = ResolveDosPath(fs_, root_, dos_path, &host)) Fail("cannot open", path, CauseOf(error));
  if (mode == Mode::kInput) {
    if (int error = fs_.ReadAll(host, &opened->data)) Fail("cannot open", path, CauseOf(error));
    const size_t end = opened->data.find(kEndOfFile);
    if (end != std::string::npos) opened->data.resize(end);
  } else {
    // A path ending in "/" or naming a directory cannot become a file.
    FileInfo info;
    if (host.empty() || host.back() == '/' ||
        (fs_.Stat(host, &info) == 0 && info.is_directory)) {
      Fail("cannot open", path, CauseOf(EISDIR));
    }
    opened->target = host;
    opened->temp = TempPathFor(host);
    // No signal between the creation and the registration, or the
    // temporary would outlive the process.
    DeferredSignals deferred;
    if (int error = fs_.Create(opened->temp, &opened->writer)) {
      Fail("cannot open", path, CauseOf(error));
    }
    opened->cleanup_slot = RegisterTempFile(opened->temp);
  }
  slot = std::move(opened);
}

std::string Files::ReadTextField(int channel) {
  Channel& c = Get(channel, "cannot read");
  if (c.mode != Mode::kInput) Fail("cannot read", c.dos_path, "the file is open for output");
  if (c.position >= c.data.size()) Fail("cannot read", c.dos_path, "read past the end of the file");
  // One pass over the bytes (find_first_of would search the three
  // delimiters afresh at every byte).
  size_t end = c.position;
  const size_t size = c.data.size();
  while (end < size && c.data[end] != ',' && c.data[end] != '\r' && c.data[end] != '\n') ++end;
  if (end == size) {
    std::string field = c.data.substr(c.position);
    c.position = c.data.size();
    return field;
  }
  std::string field = c.data.substr(c.position, end - c.position);
  c.position = end + 1;
  if (c.data[end] == '\r' && c.position < c.data.size() && c.data[c.position] == '\n') {
    ++c.position;
  }
  return field;
}

double Files::ReadNumberField(int channel) { return TextValue(ReadTextField(channel)); }

void Files::PrintNumberLine(float value, int channel) {
  Channel& c = Get(channel, "cannot write");
  if (c.mode != Mode::kOutput) Fail("cannot write", c.dos_path, "the file is open for input");
  c.data += NumberText(value);
  c.data += "\r\n";
}

void Files::PrintNumberLine(double value, int channel) {
  Channel& c = Get(channel, "cannot write");
  if (c.mode != Mode::kOutput) Fail("cannot write", c.dos_path, "the file is open for input");
  c.data += NumberText(value);
  c.data += "\r\n";
}

void Files::CloseFile(int channel) {
  Get(channel, "cannot close");
  std::unique_ptr<Channel> c = std::move(channels_[static_cast<size_t>(channel - 1)]);
  if (c->mode == Mode::kInput) return;

  int error = c->writer->Append(c->data);
  if (error == 0) error = c->writer->Sync();
  const int close_error = c->writer->Close();
  if (error == 0) error = close_error;
  c->writer.reset();
  if (error == 0 && !holding_) error = fs_.Rename(c->temp, c->target);
  if (error != 0) {
    fs_.Remove(c->temp);
    ReleaseTempFile(c->cleanup_slot);
    Fail("cannot write", c->dos_path, CauseOf(error));
  }
  if (holding_) {
    held_.push_back(Held{c->dos_path, c->temp, c->target, c->cleanup_slot});
  } else {
    ReleaseTempFile(c->cleanup_slot);
  }
}

void Files::HoldOutputs() { holding_ = true; }

void Files::CommitOutputs() {
  std::vector<Held> held = std::move(held_);
  held_.clear();
  holding_ = false;
  // What each file held before, so that a failure part way through leaves
  // every file as it was: either all are replaced or none is.
  struct Old {
    bool existed = false;
    std::string data;
  };
  std::vector<Old> old(held.size());
  for (size_t i = 0; i < held.size(); ++i) {
    old[i].existed = fs_.ReadAll(held[i].target, &old[i].data) == 0;
  }
  // A signal waits until every file is renamed (or put back): one that
  // came between two renames would leave some files new and the rest old.
  DeferredSignals deferred;
  for (size_t i = 0; i < held.size(); ++i) {
    if (int error = fs_.Rename(held[i].temp, held[i].target)) {
      for (size_t j = i; j < held.size(); ++j) {
        fs_.Remove(held[j].temp);
        ReleaseTempFile(held[j].cleanup_slot);
      }
      for (size_t j = 0; j < i; ++j) Restore(held[j], old[j].existed, old[j].data);
      Fail("cannot write", held[i].dos_path, CauseOf(error));
    }
    ReleaseTempFile(held[i].cleanup_slot);
  }
}

void Files::Restore(const Held& file, bool existed, const std::string& data) {
  if (!existed) {
    fs_.Remove(file.target);
    return;
  }
  const std::string temp = TempPathFor(file.target);
  std::unique_ptr<WritableFile> writer;
  DeferredSignals deferred;  // created and registered as one step
  if (fs_.Create(temp, &writer) != 0) return;
  const int slot = RegisterTempFile(temp);
  int error = writer->Append(data);
  if (error == 0) error = writer->Sync();
  const int close_error = writer->Close();
  if (error == 0) error = close_error;
  if (error == 0) error = fs_.Rename(temp, file.target);
  if (error != 0) fs_.Remove(temp);
  ReleaseTempFile(slot);
}

}  // namespace rt
