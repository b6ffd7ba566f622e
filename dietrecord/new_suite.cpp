#include "dietrecord/new_suite.h"

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/files/filesystem.h"
#include "suite/food_record.h"

namespace dietrecord {

namespace {

constexpr std::string_view kDrives =
    "# Drive letters of the disk programs (disksave, diskload). C: is always this\n"
    "# directory. A: stands for the backup disk: the folder backup-disk here. To\n"
    "# back up onto a removable disk, name its folder instead, for instance\n"
    "# A: /media/usb/zelmora-backup\n"
    "A: backup-disk\n";

// What a new suite is made of, and the undoing of it when a step fails.
class Maker {
 public:
  Maker(rt::FileSystem& fs, std::string dir) : fs_(fs), dir_(std::move(dir)) {}
  ~Maker() {
    if (done_) return;
    for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
      if (made->directory) {
        fs_.RemoveDirectory(made->path);
      } else {
        fs_.Remove(made->path);
      }
    }
  }
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;

  std::string Path(std::string_view relative) const { return dir_ + "/" + std::string(relative); }

  void Directory(const std::string& path) {
    if (int error = fs_.MakeDirectory(path)) rt::Fail("cannot make the folder", path, rt::CauseOf(error));
    made_.push_back({path, true});
  }

  // A file written whole from `contents`, or copied from `source`.
  void File(const std::string& path, std::string_view contents, rt::ReadableFile* source = nullptr) {
    std::unique_ptr<rt::WritableFile> file;
    if (int error = fs_.Create(path, &file)) rt::Fail("cannot write", path, rt::CauseOf(error));
    made_.push_back({path, false});
    int error = source ? file->AppendFrom(*source) : file->Append(contents);
    if (error == 0) error = file->Sync();
    const int closed = file->Close();
    if (error == 0) error = closed;
    if (error != 0) rt::Fail("cannot write", path, rt::CauseOf(error));
  }

  void Sync(const std::string& dir) {
    if (int error = fs_.SyncDirectory(dir)) rt::Fail("cannot write", dir, rt::CauseOf(error));
  }

  void Done() { done_ = true; }

 private:
  struct Made {
    std::string path;
    bool directory;
  };
  rt::FileSystem& fs_;
  std::string dir_;
  std::vector<Made> made_;
  bool done_ = false;
};

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The names at the top of a suite made here.
bool IsSuiteName(std::string_view name) {
  for (const std::string_view made :
       {"aNEW#", "MORVADEX", "tempstor", "xcolor", "drives.cfg", "backup-disk"}) {
    if (name == made) return true;
  }
  return false;
}

// Removes a folder and everything below it.
void RemoveTree(rt::FileSystem& fs, const std::string& dir) {
  std::vector<rt::FileInfo> entries;
  if (int error = fs.ListNames(dir, &entries)) rt::Fail("cannot list", dir, rt::CauseOf(error));
  for (const rt::FileInfo& entry : entries) {
    const std::string path = dir + "/" + entry.name;
    if (entry.is_directory) {
      RemoveTree(fs, path);
    } else if (int error = fs.Remove(path)) {
      rt::Fail("cannot remove", path, rt::CauseOf(error));
    }
  }
  if (int error = fs.RemoveDirectory(dir)) rt::Fail("cannot remove", dir, rt::CauseOf(error));
}

// The folder a killed run left where a suite was being made: removed when
// it holds nothing but what a suite holds, refused otherwise.
void RemoveLeftoverSuite(rt::FileSystem& fs, const std::string& temp, const std::string& dir) {
  rt::FileInfo info;
  if (fs.Stat(temp, &info) != 0) return;
  std::vector<rt::FileInfo> entries;
  bool ours = info.is_directory && fs.ListNames(temp, &entries) == 0;
  for (const rt::FileInfo& entry : entries) ours = ours && IsSuiteName(entry.name);
  if (!ours) {
    rt::Fail("cannot make a suite in", dir,
             temp + " is in the way, and it is not a suite left part way; nothing was changed");
  }
  RemoveTree(fs, temp);
}

// Copies the food database's block folders into `database`.
void CopyFoods(Maker& make, rt::FileSystem& fs, const std::string& from_database,
               const std::string& database) {
  make.Directory(database);
  std::vector<rt::FileInfo> blocks;
  if (int error = fs.ListNames(from_database, &blocks)) {
    rt::Fail("cannot read the food database", from_database, rt::CauseOf(error));
  }
  int foods = 0;
  for (const rt::FileInfo& block : blocks) {
    if (!block.is_directory || block.name.empty() || block.name[0] == '.') continue;
    const std::string from = from_database + "/" + block.name;
    const std::string to = database + "/" + block.name;
    make.Directory(to);
    std::vector<rt::FileInfo> files;
    if (int error = fs.ListNames(from, &files)) {
      rt::Fail("cannot read the food database", from, rt::CauseOf(error));
    }
    for (const rt::FileInfo& file : files) {
      if (file.is_directory || file.name.empty() || file.name[0] == '.') continue;
      std::unique_ptr<rt::ReadableFile> source;
      if (int error = fs.OpenRead(from + "/" + file.name, &source)) {
        rt::Fail("cannot read the food database", from + "/" + file.name, rt::CauseOf(error));
      }
      make.File(to + "/" + file.name, {}, source.get());
      ++foods;
    }
    make.Sync(to);
  }
  if (foods == 0) rt::Fail("cannot read the food database", from_database, "it holds no food");
  make.Sync(database);
}

}  // namespace

void MakeNewSuite(rt::FileSystem& fs, const NewSuite& suite) {
  std::string dir = suite.dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  rt::FileInfo info;
  const bool existed = fs.Stat(dir, &info) == 0;
  if (existed) {
    std::vector<rt::FileInfo> entries;
    if (!info.is_directory) rt::Fail("cannot make a suite in", dir, "it is not a folder");
    if (int error = fs.ListNames(dir, &entries)) rt::Fail("cannot list", dir, rt::CauseOf(error));
    if (!entries.empty()) {
      rt::Fail("cannot make a suite in", dir, "the folder is not empty; nothing was changed");
    }
  }
  // Made whole in a hidden folder beside it, then renamed into its place
  // in one step: a run stopped on the way leaves no half-made suite there,
  // and the next run for the same folder removes what it left.
  const std::string parent = ParentOf(dir);
  const std::string temp = parent + "/." + NameOf(dir) + ".new-suite";
  RemoveLeftoverSuite(fs, temp, dir);
  Maker make(fs, temp);
  make.Directory(temp);

  // The food database first: it is the largest part, and the one most
  // likely to fail (a database that cannot be read).
  CopyFoods(make, fs, suite.food_database, make.Path(suite::kFoodDatabase));
  make.Directory(make.Path("MORVADEX"));
  make.Directory(make.Path("MORVADEX/compact"));
  make.Directory(make.Path("tempstor"));
  make.File(make.Path("tempstor/ssn"), suite.user + "\r\n");
  make.File(make.Path("xcolor"), "N\r\n");
  make.File(make.Path("drives.cfg"), kDrives);
  make.Directory(make.Path("backup-disk"));
  for (const char* sub : {"MORVADEX", "tempstor"}) make.Sync(make.Path(sub));
  make.Sync(temp);

  // Over the empty folder, or where there was none.
  if (int error = fs.Rename(temp, dir)) rt::Fail("cannot make a suite in", dir, rt::CauseOf(error));
  if (int error = fs.SyncDirectory(parent)) {
    // Not known to be on the disk: taken back, as it was.
    if (fs.Rename(dir, temp) == 0 && existed) fs.MakeDirectory(dir);
    rt::Fail("cannot write", parent, rt::CauseOf(error));
  }
  make.Done();
}

}  // namespace dietrecord
