#!/usr/bin/env bash
# What a run of VEMO.EXE costs, instruction by instruction: HOOK21.EXE
# (TRACE) sets the trap flag from the run's first DOS call on, and counts
# each instruction of VEMO.EXE's own code where it stands, and each step of
# a string instruction that moves or stores (a REPNE SCASB or REPE CMPSB
# counts once, however far it goes). At a fixed cycle rate DOSBox takes
# about a cycle for each, so that, unlike bench/dos_profile.sh's ticks,
# the count is the same at every run and shows a change of a few
# instructions. The run is the sample board's node 1 with its colour file,
# after a first run that leaves the earlier screen a run finds; BIOS and
# DOS code is not counted. Prints the total and the busiest functions (nm
# on VEMO.ELF), and with CALLED=OFFSET (hex, from nm) the places that
# called the function at OFFSET and how often each.
#
#   bench/dos_trace.sh                  (after building the dos preset)
#   TOP=60 bench/dos_trace.sh
#   CALLED=18c6 bench/dos_trace.sh
#
# Not part of the tests: it passes or fails nothing, it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${VEMO_DOS_BUILD:-$here/../build-dos}"
top="${TOP:-40}"
command -v dosbox >/dev/null || { echo "bench: dosbox is needed" >&2; exit 1; }
[ -f "$build/HOOK21.EXE" ] || { echo "bench: build the dos preset first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/../sample/c" "$work/c"
cp "$build/VEMO.EXE" "$build/HOOK21.EXE" "$work/c/"
printf 'RA=C:\\RA\0\0' >"$work/c/ENV.BIN"
printf ' 1 @bbs.example.org /CC:\\RA\\VEMO.COL' >"$work/c/VEMO.TL"
rule=TRACE
[ -n "${CALLED:-}" ] && rule="TRACE,$CALLED"
printf '@ECHO OFF\r\nHOOK21.EXE C:\\FIRST.LOG C:\\ENV.BIN - C:\\VEMO.EXE @C:\\VEMO.TL > NUL\r\nHOOK21.EXE C:\\T.LOG C:\\ENV.BIN %s C:\\VEMO.EXE @C:\\VEMO.TL > NUL\r\n' \
  "$rule" >"$work/c/RUN.BAT"
printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\nmount c %s\nc:\ncall RUN.BAT\nexit\n' \
  "$work/c" >"$work/dosbox.conf"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
  -noconsole >/dev/null 2>&1

# Each 16 bytes' count to the function that holds them.
nm -n -S -C "$build/VEMO.ELF" | awk '$3 ~ /^[tTwW]$/' >"$work/symbols"
tr -d '\r' <"$work/c/T.LOG" | awk '$1 == "profile" && $2 != "own"' |
  awk -v symbols="$work/symbols" -f "$here/dos_code_owner.awk" -f <(cat <<'PROGRAM'
    { steps[owner($2 + 8)] += $3; total += $3 }
    END {
      printf "%d steps in a run\n", total
      for (f in steps) printf "%7d %5.1f%%  %s\n", steps[f], 100 * steps[f] / total, f
    }
PROGRAM
) >"$work/steps"
head -n 1 "$work/steps"
tail -n +2 "$work/steps" | sort -rn | awk -v top="$top" 'NR <= top'
if [ -n "${CALLED:-}" ]; then
  echo "called from (return address, the function that holds it):"
  # A return address follows its call: the byte before it is looked up.
  tr -d '\r' <"$work/c/T.LOG" | awk '$1 == "called"' |
    awk -v symbols="$work/symbols" -f "$here/dos_code_owner.awk" -f <(cat <<'PROGRAM'
    { printf "%6d  %04x  %s\n", $3, $2, owner($2 - 1) }
PROGRAM
) | sort -rn | awk -v top="$top" 'NR <= top'
fi
