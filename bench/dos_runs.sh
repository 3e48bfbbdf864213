#!/usr/bin/env bash
# Times VEMO.EXE in DOSBox: 100 runs for the sample board's node 1 in one
# DOSBox session, against 100 runs of NOTHING.EXE (a program that only
# exits, with the same start-up code) and against a session that runs
# nothing, whose time (DOSBox starting and stopping) is taken off both.
# DOSBox runs at its fastest (cycles=max), so the figures are the host's
# as much as the program's: compare the two columns, not across machines.
#
#   bench/dos_runs.sh     (after building the dos preset; needs dosbox)
#
# Not part of the tests: it passes or fails nothing, it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${VEMO_DOS_BUILD:-$here/../build-dos}"
command -v dosbox >/dev/null || { echo "bench: dosbox is needed" >&2; exit 1; }
[ -f "$build/VEMO.EXE" ] || { echo "bench: build the dos preset first" >&2; exit 1; }
runs=100

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/../sample/c" "$work/c"
cp "$build/VEMO.EXE" "$build/NOTHING.EXE" "$work/c/"

session() {  # BATCH-LINE: seconds for one session running it $runs times
  {
    printf '@ECHO OFF\r\nSET RA=C:\\RA\r\n'
    if [ -n "$1" ]; then
      for _ in $(seq "$runs"); do printf '%s > NUL\r\n' "$1"; done
    fi
  } >"$work/c/RUN.BAT"
  printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\nmount c %s\nc:\ncall RUN.BAT\nexit\n' \
    "$work/c" >"$work/dosbox.conf"
  local start end
  start="$(date +%s.%N)"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
    -noconsole >/dev/null 2>&1
  end="$(date +%s.%N)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

empty="$(session "")"
nothing="$(session 'NOTHING.EXE')"
vemo="$(session 'VEMO.EXE 1 @bbs.example.org /CC:\RA\VEMO.COL')"
per_run() { awk -v t="$1" -v e="$empty" -v n="$runs" 'BEGIN { printf "%.1f", (t - e) * 1000 / n }'; }
printf '%-46s %10s %12s\n' "case ($runs runs in one DOSBox session)" "seconds" "ms per run"
printf '%-46s %10s %12s\n' "DOSBox starting and stopping, no run" "$empty" "-"
printf '%-46s %10s %12s\n' "NOTHING.EXE, a program that only exits" "$nothing" "$(per_run "$nothing")"
printf '%-46s %10s %12s\n' "VEMO.EXE, the sample's node 1, colour file" "$vemo" "$(per_run "$vemo")"
printf '\nVEMO.EXE: %s bytes; ' "$(stat -c %s "$build/VEMO.EXE")"
# The memory DOS gives it: the image past its header, the memory the
# header asks for beyond it, and the 256-byte program segment prefix.
od -An -tu2 -j2 -N10 "$build/VEMO.EXE" | awk '{
  image = ($2 - 1) * 512 + ($1 == 0 ? 512 : $1) - $4 * 16
  printf "%d bytes of conventional memory (%.1f KiB)\n", image + $5 * 16 + 256, (image + $5 * 16 + 256) / 1024 }'
