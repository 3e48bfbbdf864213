/* Times two commands in alternating pairs, each run in turn from fork to
   exit, and prints the median of the pair ratios (second / first) and
   both medians in microseconds.  Alternating keeps a machine that grows
   busier or quieter from favouring either side.

     paired_runs PAIRS FIRST-COMMAND... -- SECOND-COMMAND...

   Both commands' output goes to /dev/null. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double run_once(char **command) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(command[0], command);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "paired_runs: %s failed\n", command[0]);
    exit(1);
  }
  return (end.tv_sec - start.tv_sec) * 1e6 +
         (end.tv_nsec - start.tv_nsec) / 1e3;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double median(double *values, int count) {
  qsort(values, count, sizeof *values, by_value);
  return count % 2 ? values[count / 2]
                   : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char **argv) {
  if (argc < 5) return 2;
  int pairs = atoi(argv[1]);
  char **first = argv + 2, **second = NULL;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      second = argv + i + 1;
    }
  }
  if (pairs < 1 || second == NULL || second[0] == NULL) return 2;
  double *ratios = calloc(pairs, sizeof *ratios);
  double *firsts = calloc(pairs, sizeof *firsts);
  double *seconds = calloc(pairs, sizeof *seconds);
  /* One of each first, so that neither pays for a cold cache. */
  run_once(first);
  run_once(second);
  for (int i = 0; i < pairs; ++i) {
    firsts[i] = run_once(first);
    seconds[i] = run_once(second);
    ratios[i] = seconds[i] / firsts[i];
  }
  printf("%.3f %.0f %.0f\n", median(ratios, pairs), median(firsts, pairs),
         median(seconds, pairs));
  return 0;
}
