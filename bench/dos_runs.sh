#!/usr/bin/env bash
# Times VEMO.EXE in DOSBox: 100 runs for the sample board's node 1 in one
# DOSBox session, against 100 runs of NOTHING.EXE (a program that only
# exits, with the same start-up code) and against a session that runs
# nothing, whose time (DOSBox starting and stopping) is taken off both.
# Then the stack and heap a run uses, from VEMOMEM.EXE (VEMO.EXE that
# reports them), for a few kinds of run.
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
cp "$build/VEMO.EXE" "$build/NOTHING.EXE" "$build/VEMOMEM.EXE" "$work/c/"

session() {  # BATCH-LINE: seconds for one session running it $runs times
  {
    printf '@ECHO OFF\r\nSET RA=C:\\RA\r\n'
    if [ -n "$1" ]; then
      for _ in $(seq "$runs"); do printf '%s > NUL\r\n' "$1"; done
    fi
  } >"$work/c/RUN.BAT"
  dosbox_run
}
dosbox_run() {  # runs C:\RUN.BAT in DOSBox; prints the seconds it took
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
# A 1 MiB colour file (of which VEMO.EXE reads all) and a host name of 100
# bytes, as long as DOS's 127-byte command line leaves room for, beside
# the sample's.
{
  cat "$here/../sample/c/RA/VEMO.COL"
  yes "; $(printf '%.0s-' $(seq 1 76))" | head -c 1048576 || true
} >"$work/c/RA/MEGA.COL"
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
dosbox_run >/dev/null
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
