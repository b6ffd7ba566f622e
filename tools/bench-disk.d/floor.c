/* The floor of a durable copy, for tools/bench-disk: copies every regular
 * file of one directory into another, each in 64 KiB chunks to a temporary
 * beside its destination, fsyncs the temporary and renames it into place;
 * after the renames, one fsync of the destination directory.
 *   floor SOURCE-DIR DESTINATION-DIR */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void die(const char* what, const char* path) {
  perror(path);
  fprintf(stderr, "floor: %s failed\n", what);
  exit(1);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: floor SOURCE-DIR DESTINATION-DIR\n");
    return 2;
  }
  static char buffer[64 * 1024];
  DIR* dir = opendir(argv[1]);
  if (dir == NULL) die("opendir", argv[1]);
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (entry->d_type != DT_REG) continue;
    char from[4096], temp[4096], to[4096];
    snprintf(from, sizeof from, "%s/%s", argv[1], entry->d_name);
    snprintf(temp, sizeof temp, "%s/.floor-%s", argv[2], entry->d_name);
    snprintf(to, sizeof to, "%s/%s", argv[2], entry->d_name);
    int in = open(from, O_RDONLY);
    if (in < 0) die("open", from);
    int out = open(temp, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) die("create", temp);
    ssize_t got;
    while ((got = read(in, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < got;) {
        ssize_t put = write(out, buffer + at, (size_t)(got - at));
        if (put < 0) die("write", temp);
        at += put;
      }
    }
    if (got < 0) die("read", from);
    if (fsync(out) != 0) die("fsync", temp);
    if (close(out) != 0) die("close", temp);
    close(in);
    if (rename(temp, to) != 0) die("rename", to);
  }
  closedir(dir);
  int d = open(argv[2], O_RDONLY | O_DIRECTORY);
  if (d < 0 || fsync(d) != 0) die("fsync", argv[2]);
  close(d);
  return 0;
}
