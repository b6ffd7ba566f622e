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
 * result files.
 *   bench-dietscan-floor LIST */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_RESULTS 8

static char buffer[1 << 16];

static void fail(const char* what, const char* path) {
  fprintf(stderr, "bench-dietscan-floor: %s %s\n", what, path);
  exit(1);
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
  if (argc != 2) {
    fprintf(stderr, "usage: bench-dietscan-floor LIST\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "r");
  if (list == NULL) fail("cannot open", argv[1]);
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
  for (int i = 0; i < results; ++i) {
    if (rename(temps[i], targets[i]) != 0) fail("cannot rename", temps[i]);
  }
  return 0;
}
