#include "runtime/testing/scratch_only_filesystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

namespace rt::testing {

ScratchOnlyFileSystem::ScratchOnlyFileSystem(FileSystem& inner, const std::string& scratch)
    : ForwardingFileSystem(inner) {
  if (!Identities(inner).Of(scratch, &scratch_)) {
    throw std::runtime_error("no scratch directory " + scratch);
  }
}

bool ScratchOnlyFileSystem::Allowed(const char* change, const std::string& path) {
  // Each change is to a name in a directory: the directory must lie in the
  // scratch directory (a link there that leads out is removed as itself).
  // A fresh look every time: the disk is as the change finds it.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (Identities(inner()).LiesWithin(dir, scratch_)) return true;
  refused_.push_back(std::string(change) + " " + path);
  ADD_FAILURE() << "a change outside the test's scratch directory was tried: " << change << " "
                << path;
  return false;
}

int ScratchOnlyFileSystem::Create(const std::string& path, std::unique_ptr<WritableFile>* out) {
  return Allowed("create", path) ? inner().Create(path, out) : EPERM;
}

int ScratchOnlyFileSystem::Rename(const std::string& from, const std::string& to) {
  return Allowed("rename", from) && Allowed("rename onto", to) ? inner().Rename(from, to) : EPERM;
}

int ScratchOnlyFileSystem::Remove(const std::string& path) {
  return Allowed("remove", path) ? inner().Remove(path) : EPERM;
}

int ScratchOnlyFileSystem::RemoveLeftover(const std::string& path) {
  return Allowed("remove", path) ? inner().RemoveLeftover(path) : EPERM;
}

int ScratchOnlyFileSystem::Lock(const std::string& path, bool wait,
                                std::unique_ptr<FileLock>* out) {
  return Allowed("lock", path) ? inner().Lock(path, wait, out) : EPERM;
}

}  // namespace rt::testing
