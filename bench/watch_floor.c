/* The watcher's floor: the least work a watcher needs to put a caller's
   screen in place once the board closed USERON.BBS, done as plainly as C
   allows, to time vemo-watch against.  It waits for the close, reads the
   nine records, and for each record that changed writes a screen of
   1,512 bytes holding the record's name beside its place, makes it
   durable and renames it in, as vemo-watch does.  Every screen is written
   once at the start.

     watch_floor RA-FOLDER TEXT-FOLDER */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

enum { kNodes = 9, kRecord = 214, kScreen = 1512 };

static int put_screen(int folder, int node, const char *record) {
  char screen[kScreen], temporary[32], final[32];
  memset(screen, ' ', sizeof screen);
  /* The name: a length byte, then the letters. */
  memcpy(screen, record + 1, (unsigned char)record[0] % 36);
  snprintf(temporary, sizeof temporary, ".NETADDR%d.ANS.floor", node);
  snprintf(final, sizeof final, "NETADDR%d.ANS", node);
  int fd =
      openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (write(fd, screen, sizeof screen) != (ssize_t)sizeof screen ||
      fsync(fd) != 0 || close(fd) != 0 ||
      renameat(folder, temporary, folder, final) != 0) {
    unlinkat(folder, temporary, 0);
    return -1;
  }
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  int events = inotify_init1(IN_CLOEXEC);
  int ra = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int text = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (events < 0 || ra < 0 || text < 0 ||
      inotify_add_watch(events, argv[1], IN_CLOSE_WRITE) < 0) {
    return 1;
  }
  static char last[kNodes * kRecord], now[kNodes * kRecord];
  int first = 1;
  char buffer[4096];
  while (first || read(events, buffer, sizeof buffer) > 0) {
    int fd = openat(ra, "USERON.BBS", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    ssize_t got = read(fd, now, sizeof now);
    close(fd);
    for (int node = 0; node < kNodes && got == (ssize_t)sizeof now; ++node) {
      const char *record = now + node * kRecord;
      if (!first && memcmp(record, last + node * kRecord, kRecord) == 0) {
        continue;
      }
      if (put_screen(text, node + 1, record) != 0) return 1;
    }
    memcpy(last, now, sizeof last);
    first = 0;
  }
  return 1;
}
