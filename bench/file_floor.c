/* The file floor: the least file work a run of vemo needs, done as
   plainly as C allows, to time vemo against.  It reads the start of
   CONFIG.RA, node 1's record of USERON.BBS and the colour file, writes a
   screen of 1,512 bytes beside its name, makes it durable and renames it
   in, prints about 1 KB of console text and the closing line break.

     file_floor CONFIG.RA USERON.BBS COLOUR-FILE TEXT-FOLDER */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int read_start(const char *path, size_t size) {
  char buffer[8192];
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t got = read(fd, buffer, size < sizeof buffer ? size : sizeof buffer);
  close(fd);
  return got < 0 ? -1 : 0;
}

int main(int argc, char **argv) {
  if (argc != 5) return 2;
  if (read_start(argv[1], 6331) != 0 || read_start(argv[2], 214) != 0 ||
      read_start(argv[3], 8192) != 0) {
    return 1;
  }
  char screen[1512], temporary[4096], final[4096];
  memset(screen, ' ', sizeof screen);
  snprintf(temporary, sizeof temporary, "%s/.NETADDR1.ANS.floor", argv[4]);
  snprintf(final, sizeof final, "%s/NETADDR1.ANS", argv[4]);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  if (write(fd, screen, sizeof screen) != (ssize_t)sizeof screen ||
      fsync(fd) != 0 || close(fd) != 0 || rename(temporary, final) != 0) {
    unlink(temporary);
    return 1;
  }
  char console[1024];
  memset(console, '-', sizeof console);
  if (write(2, console, sizeof console) != (ssize_t)sizeof console) return 1;
  return write(1, "\r\r\n", 3) != 3;
}
