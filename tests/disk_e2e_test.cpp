// The disk programs as a user meets them: the executables run in a scratch
// suite directory with scripted keys and the real command interpreter; the
// screen log (standard output) and the files of both drives are checked.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using rt::testing::FileTree;
using rt::testing::FilesBelow;
using rt::testing::ReadWholeFile;
using rt::testing::WriteWholeFile;

const char kOneOrTwo[] = "You entered a number other than one or two.";
const char kOneOrTwoAnother[] = "You must enter either a 1 or a 2.";
const char kTryAgain[] = "You pressed a key other than Y.  Let's try again.";
const char kNotErased[] = "The file was not erased, because it could not be copied.";
const char kAllNotErased[] =
    "The original data was not erased, because not every file could be copied.";
const char kClosing[] = "    Thank you.  The files you requested should now be restored.";
const char kNotAllClosing[] = "    Thank you.  Not every file you requested could be restored.";

std::string Script(const std::vector<std::string>& lines) {
  std::string script;
  for (const std::string& line : lines) script += line + "\n";
  return script;
}

struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> frames;

  // How many frames are exactly these rows.
  long Count(const std::string& frame) const {
    return std::count(frames.begin(), frames.end(), frame);
  }
  bool Shows(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// A scratch directory holding the suite (current directory of the programs,
// drive C:) and, beside it, the folder of drive A:.
class Scratch {
 public:
  Scratch() {
    WriteWholeFile(suite() / "drives.cfg", "# the backup disk\nA: ../backup\n");
    WriteWholeFile(suite() / "MORVADEX/compact/12345678.9", "SMITH,JOHN\r\n10\r\n");
    WriteWholeFile(suite() / "MORVADEX/compact/23456789.1", "JONES,MARY\r\n7\r\n");
    WriteWholeFile(suite() / "MORVADEX/compact/98765432.1", "BROWN,ALAN\r\n3\r\n");
    WriteWholeFile(suite() / "xcolor", "Y\r\n");
    WriteWholeFile(top() / "sentinel", "outside every drive\n");
    fs::create_directories(backup());
  }
  fs::path top() const { return top_.path(); }
  fs::path suite() const { return top() / "suite"; }
  fs::path backup() const { return top() / "backup"; }
  fs::path compact() const { return suite() / "MORVADEX/compact"; }

  // file_limit: a file size limit in bytes (ulimit -f) for the program; 0 none.
  Result Run(const char* program, const std::string& script, rlim_t file_limit = 0) const {
    WriteWholeFile(top() / "script", script);
    const fs::path out = top() / "out", err = top() / "err";
    const pid_t pid = fork();
    if (pid == 0) {
      const int in_fd = open((top() / "script").c_str(), O_RDONLY);
      const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(suite().c_str()) != 0) _exit(126);
      const struct rlimit limit = {file_limit, file_limit};
      if (file_limit != 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
      dup2(in_fd, 0);
      dup2(out_fd, 1);
      dup2(err_fd, 2);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    Result result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
      result.status = WEXITSTATUS(status);
    }
    result.out = ReadWholeFile(out);
    result.err = ReadWholeFile(err);
    fs::remove(top() / "script");
    fs::remove(out);
    fs::remove(err);
    std::size_t start = 0;
    for (std::size_t end; (end = result.out.find("\f\n", start)) != std::string::npos;
         start = end + 2) {
      result.frames.push_back(result.out.substr(start, end - start));
    }
    return result;
  }

 private:
  rt::testing::ScratchDirectory top_{"disk"};
};

std::string Rows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

FileTree Only(const FileTree& tree, const std::vector<std::string>& names) {
  FileTree only;
  for (const std::string& name : names) only[name] = tree.at(name);
  return only;
}

const std::string kAllThree[] = {"12345678.9", "23456789.1", "98765432.1"};

// --- DISKSAVE ---------------------------------------------------------------

TEST(DiskSaveEndToEnd, NewDiskFormattedAllFilesCopiedAndErased) {
  Scratch s;
  WriteWholeFile(s.backup() / "stale.old", "from an earlier backup");
  WriteWholeFile(s.backup() / "sub/keep.txt", "a subfolder stays");
  const FileTree data = FilesBelow(s.compact());
  // Format: yes, then Enter at the interpreter's insert-disk line; all files;
  // erase; Y at the interpreter's own question before erasing all files.
  const Result r = s.Run(DISKSAVE_PATH, Script({"1", "A", "C", "y", "", "1", "1", "Y"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Shows("Format complete"));
  EXPECT_TRUE(r.Shows("3 file(s) copied"));
  FileTree expected = data;
  expected["sub/keep.txt"] = "a subfolder stays";
  EXPECT_EQ(FilesBelow(s.backup()), expected);
  EXPECT_TRUE(FilesBelow(s.compact()).empty());
  EXPECT_TRUE(fs::is_directory(s.compact()));
  // The warning screen stands above the interpreter's question, and the
  // program ends there with no closing message.
  const std::string& last = r.frames.back();
  EXPECT_EQ(last.rfind(Rows({"If you still want to erase all files, press Y and ENTER.",
                             "If you abort at this time, you will be left in the wrong subdirectory and",
                             "you will be forced to begin the program from the beginning."}),
                       0),
            0u)
      << last;
  EXPECT_NE(last.find("All files in directory will be deleted! Are you sure (Y/N)?"),
            std::string::npos);
}

TEST(DiskSaveEndToEnd, FormatRefusedAllFilesKept) {
  Scratch s;
  WriteWholeFile(s.backup() / "stale.old", "from an earlier backup");
  const FileTree before = FilesBelow(s.suite());
  const Result r = s.Run(DISKSAVE_PATH, Script({"1", "A", "C", "n", "1", "2"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.Shows("Insert new disk"));
  EXPECT_EQ(FilesBelow(s.suite()), before);
  FileTree expected = FilesBelow(s.compact());
  expected["stale.old"] = "from an earlier backup";
  EXPECT_EQ(FilesBelow(s.backup()), expected);
}

TEST(DiskSaveEndToEnd, OneFileAtATimeThroughEveryRefusedKey) {
  Scratch s;
  const FileTree data = FilesBelow(s.compact());
  const Result r = s.Run(DISKSAVE_PATH,
                         Script({"0", "a", "2",            // backup kind: refused 0 and a; used disk
                                 "A", "C",                 // receiving and data drives
                                 "3", " ", "2",            // transfer mode: refused 3 and blank
                                 "", "9", "1",             // erase choice: refused Enter and 9
                                 "12345678.9", "n",        // a no at the file confirmation
                                 "12345678.9", "y",        //
                                 "x", "0", "1",            // another file: refused x and 0
                                 "23456789.1", "Y", "2"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(s.backup()), Only(data, {"12345678.9", "23456789.1"}));
  EXPECT_EQ(FilesBelow(s.compact()), Only(data, {"98765432.1"}));
  EXPECT_EQ(r.Count(Rows({kOneOrTwo})), 4);
  EXPECT_EQ(r.Count(Rows({kOneOrTwoAnother})), 2);
  EXPECT_EQ(r.Count(Rows({kTryAgain})), 1);
  // The "Thank you!" screen comes before each showing of the erase menu.
  EXPECT_EQ(r.Count(Rows({"", "", "", "", "         Thank you!"})), 3);
  // The listing shows each name with a blank before its extension.
  EXPECT_TRUE(r.Shows("\n12345678 9 "));
  EXPECT_TRUE(r.Shows("     What is the file you want to transfer? 23456789.1\n"
                      "You typed 23456789.1.\n"
                      "Press Y if this is the file you want to transfer.\n"));
}

TEST(DiskSaveEndToEnd, OneFileAtATimeKeepingTheOriginal) {
  Scratch s;
  const FileTree data = FilesBelow(s.compact());
  const Result r = s.Run(DISKSAVE_PATH, Script({"2", "A", "C", "2", "2", "98765432.1", "y", "2"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(s.backup()), Only(data, {"98765432.1"}));
  EXPECT_EQ(FilesBelow(s.compact()), data);
}

TEST(DiskSaveEndToEnd, AFailedCopyErasesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool remove_backup_folder;
    std::vector<const char*> shown;
    std::vector<std::string> erased;  // the files that may go
  };
  const Case cases[] = {
      {"missing file, then one that copies",
       {"2", "A", "C", "2", "1", "11111111.1", "y", "1", "12345678.9", "y", "2"},
       false,
       {"File not found", kNotErased},
       {"12345678.9"}},
      {"unmapped drive, all files", {"2", "B", "C", "1", "1"}, false,
       {"Invalid drive specification", kAllNotErased}, {}},
      {"unmapped drive, one file", {"2", "B", "C", "2", "1", "12345678.9", "y", "2"}, false,
       {"Invalid drive specification", kNotErased}, {}},
      {"drive folder missing, all files", {"2", "A", "C", "1", "1"}, true,
       {"Not ready reading drive A", kAllNotErased}, {}},
      {"unmapped data drive, all files", {"2", "A", "Q", "1", "1"}, false,
       {"Invalid drive specification", kAllNotErased}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    if (c.remove_backup_folder) fs::remove_all(s.backup());
    FileTree expected = FilesBelow(s.compact());
    for (const std::string& name : c.erased) expected.erase(name);
    const Result r = s.Run(DISKSAVE_PATH, Script(c.keys));
    EXPECT_EQ(r.status, 1) << r.err;
    for (const char* text : c.shown) EXPECT_TRUE(r.Shows(text)) << text << "\n" << r.out;
    EXPECT_EQ(FilesBelow(s.compact()), expected);
  }
}

TEST(DiskSaveEndToEnd, ADriveOverTheSuitesDataIsNeitherFormattedNorWritten) {
  // C:, drives mapped to the suite itself, to the folder that holds it and
  // to its data folders in other spellings are all refused: no format, no
  // copy, so no erase; afterwards nothing in the scratch tree changed.
  for (const char* drive : {"C", "c", "S", "P", "M", "N", "F", "T"}) {
    SCOPED_TRACE(drive);
    Scratch s;
    WriteWholeFile(s.suite() / "drives.cfg",
          "A: ../backup\nS: .\nP: ..\nM: MORVADEX/compact\nN: ../suite/MORVADEX/.\n"
          "F: aNEW#/100\nT: tempstor\n");
    WriteWholeFile(s.suite() / "aNEW#/100/57", "a food record");
    WriteWholeFile(s.suite() / "tempstor/ssn", "123456789");
    WriteWholeFile(s.backup() / "on the backup", "x");
    const FileTree before = FilesBelow(s.top());
    // The Enter after the yes answers the insert-disk line if it is asked;
    // a transfer menu refuses it otherwise. Then all files, erasing, and a Y
    // for the interpreter's question should it come.
    const Result r = s.Run(DISKSAVE_PATH, Script({"1", drive, "C", "y", "", "1", "1", "Y"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(r.Shows("Format complete"));
    EXPECT_TRUE(r.Shows("holds the suite's own data")) << r.out;
    EXPECT_TRUE(r.Shows(kAllNotErased)) << r.out;
    EXPECT_EQ(FilesBelow(s.top()), before);
  }
}

const std::vector<std::string> kHostile = {"A & del *.*",     "A | format C:", "A; rm -rf ..",
                                           "A > C:\\drives.cfg", "$(rm -rf ..)", "..\\..\\",
                                           "..\\..\\drives.cfg", "/etc/passwd",  "`touch x`",
                                           std::string(10000, 'x')};

TEST(DiskSaveEndToEnd, HostileAnswersChangeNothing) {
  for (const std::string& answer : kHostile) {
    SCOPED_TRACE(answer.substr(0, 30));
    for (int as_file = 0; as_file <= 1; ++as_file) {
      Scratch s;
      const FileTree before = FilesBelow(s.top());
      // As both drive answers (new disk, format, all files, erase), or as the
      // file name (one at a time, erase). Extra N lines answer any question.
      const std::vector<std::string> keys =
          as_file ? std::vector<std::string>{"2", "A", "C", "2", "1", answer, "y", "2", "N", "N"}
                  : std::vector<std::string>{"1", answer, answer, "y", "", "1", "1", "N", "N"};
      const Result r = s.Run(DISKSAVE_PATH, Script(keys));
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(FilesBelow(s.top()), before);
    }
  }
}

TEST(DiskSaveEndToEnd, TheEndOfTheInputEndsTheRunWithStatusOne) {
  Scratch s;
  const FileTree before = FilesBelow(s.top());
  const Result r = s.Run(DISKSAVE_PATH, Script({"2", "A"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("disksave: ", 0), 0u) << r.err;
  EXPECT_EQ(FilesBelow(s.top()), before);
}

TEST(DiskSaveEndToEnd, FileNamesThatAreNoFileOfTheDataDirectoryAreRefused) {
  // As typed, and as the drive resolves them (trailing blanks dropped): the
  // directory itself, the one above, a subfolder, a path.
  const std::vector<std::string> names = {"..", ".. ", ".", ". ", "", "   ", "..\\..\\drives.cfg",
                                          "OLD", "old ", "..\\12345678.9H"};
  for (const std::string& name : names) {
    SCOPED_TRACE("'" + name + "'");
    Scratch s;
    WriteWholeFile(s.suite() / "MORVADEX/12345678.9H", "a result file");
    WriteWholeFile(s.compact() / "OLD/12345678.9", "an older record");
    const FileTree before = FilesBelow(s.top());
    const Result r = s.Run(DISKSAVE_PATH, Script({"2", "A", "C", "2", "1", name, "y", "2", "Y"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(FilesBelow(s.top()), before);
    EXPECT_TRUE(r.Shows("Not every file could be transferred")) << r.out;
  }
}

TEST(DiskSaveEndToEnd, NamesThatDifferOnlyInCaseAreNeitherCopiedNorErased) {
  Scratch s;
  WriteWholeFile(s.compact() / "SMITH.1", "one record");
  WriteWholeFile(s.compact() / "smith.1", "another record");
  const FileTree data = FilesBelow(s.compact());
  const Result r = s.Run(DISKSAVE_PATH, Script({"2", "A", "C", "1", "1", "Y"}));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.Shows("Not copied, these names would land on one file - SMITH.1, smith.1")) << r.out;
  EXPECT_TRUE(r.Shows(kAllNotErased));
  EXPECT_EQ(FilesBelow(s.compact()), data);
  EXPECT_EQ(FilesBelow(s.backup()), Only(data, {kAllThree[0], kAllThree[1], kAllThree[2]}));
}

TEST(DiskSaveEndToEnd, AFileSizeLimitFailsTheCopyAndErasesNothing) {
  Scratch s;
  WriteWholeFile(s.compact() / "23456789.1", std::string(200 * 1024, 'x'));
  const FileTree data = FilesBelow(s.compact());
  const Result r = s.Run(DISKSAVE_PATH, Script({"2", "A", "C", "1", "1", "Y"}), 64 * 1024);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.Shows("File too large")) << r.out;
  EXPECT_TRUE(r.Shows(kAllNotErased)) << r.out;
  EXPECT_EQ(FilesBelow(s.compact()), data);
  EXPECT_EQ(FilesBelow(s.backup()), Only(data, {"12345678.9", "98765432.1"}));  // no temporary
}

TEST(DiskSaveEndToEnd, AnOwnerOnlyFileStaysOwnerOnlyWithItsTimeThereAndBack) {
  Scratch s;
  const fs::path original = s.compact() / "12345678.9";
  fs::permissions(original, fs::perms::owner_read | fs::perms::owner_write);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {545616300, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, original.c_str(), times, 0), 0);
  Result r = s.Run(DISKSAVE_PATH, Script({"2", "A", "C", "2", "1", "12345678.9", "y", "2"}));
  ASSERT_EQ(r.status, 0) << r.err;
  r = s.Run(DISKLOAD_PATH, Script({"1", "A", "C"}));
  ASSERT_EQ(r.status, 0) << r.err;
  for (const fs::path& copy : {s.backup() / "12345678.9", original}) {
    struct stat st;
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << copy;
    EXPECT_EQ(st.st_mtim.tv_sec, 545616300) << copy;
  }
}

// --- DISKLOAD ---------------------------------------------------------------

TEST(DiskLoadEndToEnd, RestoreAllReplacesFilesOfTheSameName) {
  Scratch s;
  fs::remove(s.compact() / "23456789.1");
  fs::remove(s.compact() / "98765432.1");
  WriteWholeFile(s.backup() / "12345678.9", "SMITH,JOHN\r\n11\r\n");
  WriteWholeFile(s.backup() / "23456789.1", "JONES,MARY\r\n7\r\n");
  WriteWholeFile(s.backup() / "98765432.1", "BROWN,ALAN\r\n3\r\n");
  const Result r = s.Run(DISKLOAD_PATH, Script({"1", "A", "C"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(s.compact()), FilesBelow(s.backup()));
  // The copy's output follows the prompt on row 13; the closing screen
  // clears it at once.
  ASSERT_GE(r.frames.size(), 2u);
  const std::string& copied = r.frames[r.frames.size() - 2];
  EXPECT_NE(copied.find("\nWhat is your ZELMORA drive? C\n"), std::string::npos) << copied;
  EXPECT_NE(copied.find("3 file(s) copied"), std::string::npos) << copied;
  EXPECT_EQ(r.frames.back(), Rows({"", "", "", "", "", "", "", "", "", kClosing}));
}

TEST(DiskLoadEndToEnd, SelectedFilesThroughEveryRefusedKey) {
  Scratch s;
  for (const std::string& name : kAllThree) fs::rename(s.compact() / name, s.backup() / name);
  const Result r = s.Run(DISKLOAD_PATH,
                         Script({"3", "", "2",              // restore kind: refused 3 and Enter
                                 "A", "C",                  // storage and suite drives
                                 "23456789.1", "n",         // a no at the file confirmation
                                 "23456789.1", "y", "y",    // more files: y
                                 "98765432.1", "Y", "N"}));  // then N ends
  EXPECT_EQ(r.status, 0) << r.err;
  const FileTree backup = FilesBelow(s.backup());
  EXPECT_EQ(FilesBelow(s.compact()), Only(backup, {"23456789.1", "98765432.1"}));
  EXPECT_EQ(r.Count(Rows({kOneOrTwo})), 2);
  // The menu comes back below the message, which stands once on row 1.
  EXPECT_EQ(r.Count(Rows({kOneOrTwo, "1.  I want to restore all the files on my storage disk to the drive on",
                          "    which I have ZELMORA.",
                          "2.  I want to restore selected files from my storage disk to the drive",
                          "    on which I have ZELMORA.", "", "Which of the above do you want to do?"})),
            2);
  EXPECT_EQ(r.Count(Rows({kTryAgain})), 1);
  EXPECT_TRUE(r.Shows("\n23456789 1 "));
  EXPECT_EQ(r.frames.back(), Rows({"", "", "", "", "", "", "", "", "", kClosing}));
}

TEST(DiskLoadEndToEnd, AFailedRestoreEndsWithAClosingThatSaysSo) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* shown;
  };
  const Case cases[] = {
      {"missing file", {"2", "A", "C", "11111111.1", "y", "n"}, "File not found"},
      {"unmapped storage drive", {"1", "B", "C"}, "Invalid drive specification"},
      {"unmapped suite drive", {"1", "A", "Q"}, "Invalid drive specification"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    WriteWholeFile(s.backup() / "12345678.9", "from the backup");
    const FileTree before = FilesBelow(s.top());
    const Result r = s.Run(DISKLOAD_PATH, Script(c.keys));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.Shows(c.shown)) << r.out;
    EXPECT_EQ(FilesBelow(s.top()), before);
    EXPECT_EQ(r.frames.back(), Rows({"", "", "", "", "", "", "", "", "", kNotAllClosing}));
  }
}

TEST(DiskLoadEndToEnd, HostileAnswersChangeNothing) {
  for (const std::string& answer : kHostile) {
    SCOPED_TRACE(answer.substr(0, 30));
    for (int as_file = 0; as_file <= 1; ++as_file) {
      Scratch s;
      WriteWholeFile(s.backup() / "drives.cfg", "A: /\n");
      WriteWholeFile(s.backup() / "xcolor", "N\r\n");
      const FileTree before = FilesBelow(s.top());
      const std::vector<std::string> keys =
          as_file ? std::vector<std::string>{"2", "A", "C", answer, "y", "n"}
                  : std::vector<std::string>{"1", answer, answer};
      const Result r = s.Run(DISKLOAD_PATH, Script(keys));
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(FilesBelow(s.top()), before);
    }
  }
}

TEST(DiskLoadEndToEnd, AKilledCopysTemporaryIsNeverRestoredAndFormatRemovesIt) {
  Scratch s;
  WriteWholeFile(s.backup() / "12345678.9", "SMITH,JOHN\r\n11\r\n");
  WriteWholeFile(s.backup() / ".12345678.9.tmp-4242-7", "SMITH,JO");
  Result r = s.Run(DISKLOAD_PATH, Script({"1", "A", "C"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Shows("1 file(s) copied")) << r.out;
  EXPECT_FALSE(r.Shows("TMP-4242"));
  EXPECT_EQ(FilesBelow(s.compact())["12345678.9"], "SMITH,JOHN\r\n11\r\n");
  EXPECT_EQ(FilesBelow(s.compact()).size(), 3u);
  // DISKSAVE's listing does not show it either; a format takes it away.
  r = s.Run(DISKSAVE_PATH, Script({"1", "A", "C", "y", "", "2", "2", "12345678.9", "y", "2"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Shows("2 file(s) erased")) << r.out;
  EXPECT_EQ(FilesBelow(s.backup()), Only(FilesBelow(s.compact()), {"12345678.9"}));
}

// A copy killed at its rename leaves its whole temporary behind. Each disk
// program's start removes those in the suite's data directory, and each
// copy those where it writes, unless a program at work holds one.
TEST(DiskEndToEnd, TheLeftoversOfKilledCopiesGoAndThoseOfAProgramAtWorkStay) {
  for (const char* program : {DISKSAVE_PATH, DISKLOAD_PATH}) {
    SCOPED_TRACE(program);
    Scratch s;
    WriteWholeFile(s.compact() / ".23456789.1.tmp-999999-1", "JONES,MARY\r\n7\r\n");
    WriteWholeFile(s.backup() / ".12345678.9.tmp-999999-2", "SMITH,JOHN\r\n10\r\n");
    WriteWholeFile(s.backup() / "12345678.9", "SMITH,JOHN\r\n11\r\n");
    // Another program's copy at work in the data directory.
    const fs::path at_work = s.compact() / ".98765432.1.tmp-1-1";
    const int held = open(at_work.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_SH), 0);
    const bool save = std::string(program) == DISKSAVE_PATH;
    // DISKSAVE: an adding-disk backup of all files, originals kept (no
    // write to the data directory); DISKLOAD: a refused name, no copy at
    // all. What goes from the data directory goes at the start.
    const Result r = s.Run(program, save ? Script({"2", "A", "C", "1", "2"})
                                         : Script({"2", "A", "C", "..", "y", "n"}));
    EXPECT_EQ(r.status, save ? 0 : 1) << r.err;
    EXPECT_FALSE(fs::exists(s.compact() / ".23456789.1.tmp-999999-1"));
    EXPECT_TRUE(fs::exists(at_work));
    // Only DISKSAVE writes on the backup drive.
    EXPECT_EQ(fs::exists(s.backup() / ".12345678.9.tmp-999999-2"), !save);
    close(held);
  }
}

TEST(DiskLoadEndToEnd, FileNamesThatAreNoFileOfTheBackupDiskAreRefused) {
  const std::vector<std::string> names = {"..", ".. ", ". ", "", "   ", "OLD", "old  ",
                                          "..\\suite\\drives.cfg"};
  for (const std::string& name : names) {
    SCOPED_TRACE("'" + name + "'");
    Scratch s;
    WriteWholeFile(s.backup() / "12345678.9", "from the backup");
    WriteWholeFile(s.backup() / "OLD/12345678.9", "an older backup");
    WriteWholeFile(s.compact() / "OLD/23456789.1", "kept aside");
    const FileTree before = FilesBelow(s.top());
    const Result r = s.Run(DISKLOAD_PATH, Script({"2", "A", "C", name, "y", "n"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(FilesBelow(s.top()), before);
    EXPECT_EQ(r.frames.back(),
              Rows({"", "", "", "", "", "", "", "", "", kNotAllClosing}));
  }
}

// --- The sample suite, as the README backs it up and restores it -------------

TEST(SampleSuiteEndToEnd, BackupAndRestore) {
  Scratch s;
  fs::remove_all(s.suite());
  fs::copy(SAMPLE_SUITE, s.suite(), fs::copy_options::recursive);
  fs::create_directories(s.suite() / "backup-disk");
  const fs::path compact = s.suite() / "MORVADEX/compact";
  const FileTree data = FilesBelow(compact);
  ASSERT_EQ(data.size(), 3u);

  // A new disk, formatted; all files; the originals kept.
  Result r = s.Run(DISKSAVE_PATH, Script({"1", "A", "C", "y", "", "1", "2"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(s.suite() / "backup-disk"), data);

  // One file lost, and restored from the backup.
  fs::remove(compact / "23456789.1");
  r = s.Run(DISKLOAD_PATH, Script({"2", "A", "C", "23456789.1", "y", "n"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(compact), data);

  // Everything lost, and all of it restored.
  for (const auto& [name, contents] : data) fs::remove(compact / name);
  r = s.Run(DISKLOAD_PATH, Script({"1", "A", "C"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesBelow(compact), data);
}

}  // namespace
