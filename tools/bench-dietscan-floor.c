/* The floor of a diet analysis run: the input and output the run cannot do
 * without, and nothing else. Run in the suite's directory with a list of
 * what to do, one step a line:
 *   R <path>         read the file whole (open, read to its end, close)
 *   O <bytes>        write that many bytes to standard output
 *   W <bytes> <path> write that many bytes to a temporary file beside
 *                    <path>, fsync it and close it
 * and, once every step is done, each temporary renamed onto its path, in the
 * order written. tools/bench-dietscan makes the list: the files the
 * analysis reads in its order, the size of its screen log and of its four
 * result files; tools/bench-dietrecord those of a food search and of an
 * import (up to 21 files written).
 * With --commit the floor also does what makes the replacement all or none
 * and one run at a time: an exclusive flock on a lock file in the data
 * directory first; before the renames a small record written through a
 * temporary of its own, fsynced, renamed into place and the directory
 * fsynced; after them the directory fsynced, the record and the lock file
 * removed.
 *   bench-dietscan-floor [--commit] LIST */
#include <fcntl.h>
#include <sys/file.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_RESULTS 32

static char buffer[1 << 16];

static void fail(const char* what, const char* path) {
  fprintf(stderr, "bench-dietscan-floor: %s %s\n", what, path);
  exit(1);
}

static const char kDataDirectory[] = "MORVADEX";
static const char kLock[] = "MORVADEX/.dietscan.lock";
static const char kRecord[] = "MORVADEX/.dietscan.commit";
static const char kRecordTemporary[] = "MORVADEX/.dietscan.commit.floor-tmp";

static void sync_directory(void) {
  const int fd = open(kDataDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) fail("cannot fsync", kDataDirectory);
  close(fd);
}

static void write_bytes(int fd, long bytes, const char* path) {
  while (bytes > 0) {
    const long chunk = bytes < (long)sizeof buffer ? bytes : (long)sizeof buffer;
    const ssize_t written = write(fd, buffer, (size_t)chunk);
    if (written <= 0) fail("cannot write", path);
    bytes -= written;
  }
}

int main(int argc, char** argv) {
  const int commit = argc == 3 && strcmp(argv[1], "--commit") == 0;
  if (argc != 2 + commit) {
    fprintf(stderr, "usage: bench-dietscan-floor [--commit] LIST\n");
    return 2;
  }
  const char* list_path = argv[1 + commit];
  FILE* list = fopen(list_path, "r");
  if (list == NULL) fail("cannot open", list_path);
  int lock = -1;
  if (commit) {
    lock = open(kLock, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) fail("cannot lock", kLock);
  }
  memset(buffer, '7', sizeof buffer);

  char line[4096];
  char targets[MAX_RESULTS][4096], temps[MAX_RESULTS][4096 + 16];
  int results = 0;
  while (fgets(line, sizeof line, list) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    if (line[0] == 'R' && line[1] == ' ') {
      const char* path = line + 2;
      const int fd = open(path, O_RDONLY | O_CLOEXEC);
      if (fd < 0) fail("cannot open", path);
      ssize_t got;
      while ((got = read(fd, buffer, sizeof buffer)) > 0) {
      }
      if (got < 0) fail("cannot read", path);
      close(fd);
    } else if (line[0] == 'O' && line[1] == ' ') {
      write_bytes(STDOUT_FILENO, atol(line + 2), "standard output");
    } else if (line[0] == 'W' && line[1] == ' ' && results < MAX_RESULTS) {
      char* path = NULL;
      const long bytes = strtol(line + 2, &path, 10);
      while (*path == ' ') ++path;
      snprintf(targets[results], sizeof targets[results], "%s", path);
      snprintf(temps[results], sizeof temps[results], "%s.floor-tmp", path);
      const int fd = open(temps[results], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) fail("cannot create", temps[results]);
      write_bytes(fd, bytes, temps[results]);
      if (fsync(fd) != 0) fail("cannot fsync", temps[results]);
      close(fd);
      ++results;
    }
  }
  fclose(list);
  if (commit) {
    /* The record names the temporaries and their targets. */
    const int fd = open(kRecordTemporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail("cannot create", kRecordTemporary);
    for (int i = 0; i < results; ++i) {
      write_bytes(fd, (long)(strlen(temps[i]) + strlen(targets[i]) + 2), kRecordTemporary);
    }
    if (fsync(fd) != 0) fail("cannot fsync", kRecordTemporary);
    close(fd);
    if (rename(kRecordTemporary, kRecord) != 0) fail("cannot rename", kRecordTemporary);
    sync_directory();
  }
  for (int i = 0; i < results; ++i) {
    if (rename(temps[i], targets[i]) != 0) fail("cannot rename", temps[i]);
  }
  if (commit) {
    sync_directory();
    if (unlink(kRecord) != 0) fail("cannot remove", kRecord);
    if (unlink(kLock) != 0) fail("cannot remove", kLock);
    close(lock);
  }
  return 0;
}
