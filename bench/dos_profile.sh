#!/usr/bin/env bash
# Where VEMO.EXE's time goes, counted rather than guessed: in DOSBox at
# cycles=fixed 3000 (roughly an early 386, where time is the instructions
# run), HOOK21.EXE runs VEMO.EXE for the sample board's node 1 with its
# colour file, RUNS times, with the timer's 1,193,182 Hz divided by a
# number near DIVISOR (about 4 kHz, in place of the BIOS's 18.2 ticks a
# second; each run its own, below) and
# each tick counted where in VEMO.EXE's code it came. The counts are summed by function (nm on
# VEMO.ELF: link-time optimisation folds much into its callers) and the
# busiest printed first, then the file calls of one run beside FLOOR.EXE's
# (bench/dos/file_floor.cc). A tick that comes during a DOS call counts
# where the call returns. For the first 512 ticks of each run it also
# follows the calls under way along the chain of frame pointers, and
# prints what each function takes with what it calls, and which caller
# each function's own time came from. Link-time optimisation lets some
# functions drop their frame pointer, which hides their callers from
# those two lists: a build that keeps them all gives them whole:
#
#   bench/dos_profile.sh                  (after building the dos preset)
#   RUNS=100 TOP=40 bench/dos_profile.sh
#   cmake --preset dos -B build-dos-frames -DVEMO_DOS_FRAME_POINTERS=ON &&
#     cmake --build build-dos-frames &&
#     VEMO_DOS_BUILD=build-dos-frames bench/dos_profile.sh
#
# Not part of the tests: it passes or fails nothing, it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${VEMO_DOS_BUILD:-$here/../build-dos}"
runs="${RUNS:-50}"
top="${TOP:-30}"
# About 4 kHz: a tick every 750 cycles, of which the count takes a few.
divisor="${DIVISOR:-300}"
# DOSBox at fixed cycles runs each run alike, so that ticks at one rate
# would come at the same places in every run, and a place passed in a few
# cycles could take a tick each time. Each run gets a rate of its own,
# from two thirds of DIVISOR to four thirds, which moves the ticks along
# the run by a tick's length within its first few; each tick counts for
# the cycles of its run's.
divisor_of() {  # RUN
  echo $((divisor * (20 + ($1 * 13) % 21) / 30))
}
command -v dosbox >/dev/null || { echo "bench: dosbox is needed" >&2; exit 1; }
[ -f "$build/HOOK21.EXE" ] || { echo "bench: build the dos preset first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/../sample/c" "$work/c"
cp "$build/VEMO.EXE" "$build/FLOOR.EXE" "$build/HOOK21.EXE" "$work/c/"
printf 'RA=C:\\RA\0\0' >"$work/c/ENV.BIN"
printf ' 1 @bbs.example.org /CC:\\RA\\VEMO.COL' >"$work/c/VEMO.TL"
printf ' ' >"$work/c/FLOOR.TL"
{
  printf '@ECHO OFF\r\n'
  for i in $(seq "$runs"); do
    printf 'HOOK21.EXE C:\\P%d.LOG C:\\ENV.BIN PROFILE,%d C:\\VEMO.EXE @C:\\VEMO.TL > NUL\r\n' \
      "$i" "$(divisor_of "$i")"
  done
  printf 'HOOK21.EXE C:\\V.LOG C:\\ENV.BIN - C:\\VEMO.EXE @C:\\VEMO.TL > NUL\r\n'
  printf 'HOOK21.EXE C:\\F.LOG C:\\ENV.BIN - C:\\FLOOR.EXE @C:\\FLOOR.TL > NUL\r\n'
} >"$work/c/RUN.BAT"
printf '[sdl]\noutput=surface\n[cpu]\ncycles=fixed 3000\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\nmount c %s\nc:\ncall RUN.BAT\nexit\n' \
  "$work/c" >"$work/dosbox.conf"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
  -noconsole >/dev/null 2>&1

# Each tick's 16 bytes of code to the function that holds them.
nm -n -S -C "$build/VEMO.ELF" | awk '$3 ~ /^[tTwW]$/' >"$work/symbols"
for i in $(seq "$runs"); do
  echo "weight $(divisor_of "$i")"
  tr -d '\r' <"$work/c/P$i.LOG"
done |
  awk '($1 == "profile" && $2 != "own") || $1 == "stack" || $1 == "weight"' |
  awk -v symbols="$work/symbols" -v runs="$runs" -v divisor="$divisor" \
    -f "$here/dos_code_owner.awk" -f <(cat <<'PROGRAM'
    # Each tick weighed by the cycles of a tick in its run, in ticks of
    # DIVISOR.
    $1 == "weight" { weight = $2 / divisor }
    $1 == "profile" { ticks[owner($2 + 8)] += $3 * weight; total += $3 * weight }
    # A tick with the calls under way: each function on the stack counts
    # it once, and the one running counts it for the one that called it.
    # A return address follows its call, so the byte before it is looked
    # up.
    $1 == "stack" {
      split("", seen)
      for (i = 3; i <= NF; i++) {
        function_name = owner($i - 1)
        if (!(function_name in seen)) under[function_name] += weight
        seen[function_name] = 1
      }
      if (NF >= 3) pairs[owner($2) "  <-  " owner($3 - 1)] += weight
      stacks += weight
    }
    END {
      printf "%d ticks in %d runs, about %d cycles a run\n", total, runs,
        total * divisor * 3000000 / 1193182 / runs
      for (function_name in ticks) {
        printf "self %7.0f %5.1f%%  %s\n", ticks[function_name],
          100 * ticks[function_name] / total, function_name
      }
      for (function_name in under) {
        printf "with %7.0f %5.1f%%  %s\n", under[function_name],
          100 * under[function_name] / stacks, function_name
      }
      for (pair in pairs) {
        printf "pair %7.0f %5.1f%%  %s\n", pairs[pair],
          100 * pairs[pair] / stacks, pair
      }
    }
PROGRAM
) >"$work/profile"
head -n 1 "$work/profile"
echo "by function, its own code:"
awk '$1 == "self"' "$work/profile" | cut -c6- | sort -rn | awk -v top="$top" 'NR <= top'
echo "by function, with what it calls:"
awk '$1 == "with"' "$work/profile" | cut -c6- | sort -rn | awk -v top="$top" 'NR <= top'
echo "by function and the function that called it:"
awk '$1 == "pair"' "$work/profile" | cut -c6- | sort -rn | awk -v top="$top" 'NR <= top'

printf '\n%-30s %10s %10s\n' "file calls of one run" VEMO.EXE FLOOR.EXE
calls() { tr -d '\r' <"$1" | awk '$1 != "exit" { print $1 }' | sort | uniq -c; }
join -1 2 -2 2 -a 1 -a 2 -e 0 -o 0,1.1,2.1 \
  <(calls "$work/c/V.LOG" | sort -k2) <(calls "$work/c/F.LOG" | sort -k2) |
  while read -r function vemo floor; do
    printf '%-30s %10s %10s\n' "function ${function}h" "$vemo" "$floor"
  done
