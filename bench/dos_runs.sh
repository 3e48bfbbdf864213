#!/usr/bin/env bash
# Times VEMO.EXE in DOSBox, each program run many times in one DOSBox
# session, against a session that runs nothing, whose time (DOSBox
# starting and stopping) is taken off:
#  - at DOSBox's fastest (cycles=max), 100 runs each of NOTHING.EXE (a
#    program that only exits, with the same start-up code), FLOOR.EXE
#    (bench/dos/file_floor.cc: the DOS calls of a run and no more) and
#    VEMO.EXE for the sample board's node 1 with its colour file; these
#    figures are the host's as much as the program's;
#  - at cycles=fixed 3000, roughly an early 386, 20 runs each of the same
#    three, and one of VEMO.EXE with a colour file of 1 MiB, the most it
#    reads, for the colour file's cost in cycles a byte.
# Then the stack and heap a run uses, from VEMOMEM.EXE (VEMO.EXE that
# reports them), for a few kinds of run.
#
#   bench/dos_runs.sh     (after building the dos preset; needs dosbox)
#
# Not part of the tests: it passes or fails nothing, it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${VEMO_DOS_BUILD:-$here/../build-dos}"
command -v dosbox >/dev/null || { echo "bench: dosbox is needed" >&2; exit 1; }
[ -f "$build/VEMO.EXE" ] || { echo "bench: build the dos preset first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/../sample/c" "$work/c"
cp "$build/VEMO.EXE" "$build/NOTHING.EXE" "$build/FLOOR.EXE" \
  "$build/VEMOMEM.EXE" "$work/c/"
# A colour file of 1 MiB: the sample's, then comment lines.
{
  cat "$here/../sample/c/RA/VEMO.COL"
  yes "; $(printf '%.0s-' $(seq 1 76))" | head -c 1048576 || true
} >"$work/c/RA/MEGA.COL"

dosbox_run() {  # CYCLES: runs C:\RUN.BAT in DOSBox; prints the seconds
  printf '[sdl]\noutput=surface\n[cpu]\ncycles=%s\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\nmount c %s\nc:\ncall RUN.BAT\nexit\n' \
    "$1" "$work/c" >"$work/dosbox.conf"
  local start end
  start="$(date +%s.%N)"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
    -noconsole >/dev/null 2>&1
  end="$(date +%s.%N)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
session() {  # CYCLES RUNS BATCH-LINE: seconds for RUNS runs of the line
  {
    printf '@ECHO OFF\r\nSET RA=C:\\RA\r\n'
    if [ -n "$3" ]; then
      for _ in $(seq "$2"); do printf '%s > NUL\r\n' "$3"; done
    fi
  } >"$work/c/RUN.BAT"
  dosbox_run "$1"
}
ms_per_run() {  # SECONDS EMPTY RUNS
  awk -v t="$1" -v e="$2" -v n="$3" 'BEGIN { printf "%.1f", (t - e) * 1000 / n }'
}
sample='VEMO.EXE 1 @bbs.example.org /CC:\RA\VEMO.COL'

for cycles in max "fixed 3000"; do
  runs=100
  [ "$cycles" = max ] || runs=20
  empty="$(session "$cycles" 1 "")"
  nothing="$(session "$cycles" "$runs" NOTHING.EXE)"
  floor="$(session "$cycles" "$runs" FLOOR.EXE)"
  vemo="$(session "$cycles" "$runs" "$sample")"
  floor_ms="$(ms_per_run "$floor" "$empty" "$runs")"
  vemo_ms="$(ms_per_run "$vemo" "$empty" "$runs")"
  printf '\n%-50s %12s\n' "cycles=$cycles, $runs runs a session" "ms per run"
  printf '%-50s %12s\n' "NOTHING.EXE, a program that only exits" \
    "$(ms_per_run "$nothing" "$empty" "$runs")"
  printf '%-50s %12s\n' "FLOOR.EXE, the DOS calls of a run" "$floor_ms"
  printf '%-50s %12s\n' "VEMO.EXE, the sample's node 1, colour file" "$vemo_ms"
  printf '%-50s %12s\n' "VEMO.EXE against FLOOR.EXE" \
    "$(awk -v v="$vemo_ms" -v f="$floor_ms" 'BEGIN { printf "%.2fx", v / f }')"
  if [ "$cycles" != max ]; then
    mega="$(session "$cycles" 1 'VEMO.EXE 1 @bbs.example.org /CC:\RA\MEGA.COL')"
    mega_ms="$(ms_per_run "$mega" "$empty" 1)"
    bytes="$(($(stat -c %s "$work/c/RA/MEGA.COL") - $(stat -c %s "$work/c/RA/VEMO.COL")))"
    printf '%-50s %12s\n' "VEMO.EXE, a colour file of 1 MiB" "$mega_ms"
    printf '%-50s %12s\n' "the colour file's cost, cycles a byte" \
      "$(awk -v m="$mega_ms" -v v="$vemo_ms" -v b="$bytes" \
        'BEGIN { printf "%.1f", (m - v) * 3000 / b }')"
  fi
done

# A host name of 100 bytes, as long as DOS's 127-byte command line leaves
# room for.
long_host="@$(printf "%.0sx" $(seq 1 99))"
memory_cases=(
  "the sample's node 1, colour file|1 @bbs.example.org /CC:\RA\VEMO.COL"
  "no colour file|1 @bbs.example.org"
  "a 1 MiB colour file|1 @bbs.example.org /CC:\RA\MEGA.COL"
  "a host of 100 bytes, colour file|1 $long_host /CC:\RA\VEMO.COL"
  "help|/?"
)
{
  printf '@ECHO OFF\r\nSET RA=C:\\RA\r\n'
  for i in "${!memory_cases[@]}"; do
    printf 'VEMOMEM.EXE %s > MEM%d.TXT\r\n' "${memory_cases[$i]#*|}" "$i"
  done
} >"$work/c/RUN.BAT"
dosbox_run max >/dev/null
printf '\n%-46s %s\n' "case (VEMOMEM.EXE)" "memory used"
for i in "${!memory_cases[@]}"; do
  printf '%-46s %s\n' "${memory_cases[$i]%%|*}" \
    "$(grep -a '^stack' "$work/c/MEM$i.TXT" | tr -d '\r' || echo "no report")"
done

printf '\nVEMO.EXE: %s bytes; ' "$(stat -c %s "$build/VEMO.EXE")"
# The memory DOS gives it: the image past its header, the memory the
# header asks for beyond it, and the 256-byte program segment prefix.
od -An -tu2 -j2 -N10 "$build/VEMO.EXE" | awk '{
  image = ($2 - 1) * 512 + ($1 == 0 ? 512 : $1) - $4 * 16
  printf "%d bytes of conventional memory (%.1f KiB)\n", image + $5 * 16 + 256, (image + $5 * 16 + 256) / 1024 }'
