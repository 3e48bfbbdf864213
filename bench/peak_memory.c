/* Runs a command in an environment of its own and prints the command's
   peak resident memory in KiB:
     peak_memory [NAME=VALUE...] COMMAND [ARGUMENT...]
   It takes the environment itself, as env(1) would, so that what is
   measured is the command alone and not a program that execs it. */
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int first = 1;
  while (first < argc && strchr(argv[first], '=') != NULL) ++first;
  if (first >= argc) {
    fputs("usage: peak_memory [NAME=VALUE...] COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  char* environment[64];
  int count = 0;
  for (int i = 1; i < first && count < 63; ++i) environment[count++] = argv[i];
  environment[count] = NULL;

  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execve(argv[first], argv + first, environment);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) return 2;
  printf("%ld\n", usage.ru_maxrss);
  return 0;
}
