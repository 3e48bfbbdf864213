#!/usr/bin/env bash
# What a text folder of many files costs, as a board user could make it:
#
# 1. A steady-state vemo run in a text folder of 100,000 files against
#    one in a folder of 100, in alternating pairs (the ratio should stay
#    near 1: a run whose screen is there lists no folder).
# 2. vemo-watch while a loop removes NETADDR1.ANS as fast as it can for
#    10 s, in a text folder of 200,000 files: the watcher's CPU time in
#    those 10 s, the put-backs it logged, and how soon the screen was back
#    once the loop stopped.
#
#   bench/big_folder.sh               (after building with the default preset)
#   FILES=50000 bench/big_folder.sh   (fewer files for the watcher's folder)
#
# Not part of the tests: it passes or fails nothing, it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD:-$here/../build}"
vemo="$build/vemo"
watch="$build/vemo-watch"
files="${FILES:-200000}"
pairs="${PAIRS:-200}"
cc="${CC:-gcc}"
[ -x "$vemo" ] && [ -x "$watch" ] || {
  echo "bench: build vemo and vemo-watch first ($build)" >&2
  exit 1
}

work="$(mktemp -d)"
watcher=""
trap '[ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT
"$cc" -O2 -o "$work/paired_runs" "$here/paired_runs.c"

# A copy of the sample board whose text folder holds `count` other files.
board() {  # FOLDER COUNT
  cp -r "$here/../sample/c" "$1"
  (cd "$1/RA/TXT" && seq -f 'F%06g.TXT' 1 "$2" | xargs touch)
}
board "$work/small" 100
board "$work/large" 100000
for drive in small large; do
  env RA='C:\RA' VEMO_DRIVE_C="$work/$drive" "$vemo" 1 @bbs.example.org >/dev/null
done
echo "A steady-state run, 100,000 files in the text folder / 100 ($pairs pairs):"
env RA='C:\RA' "$work/paired_runs" "$pairs" \
  /usr/bin/env VEMO_DRIVE_C="$work/small" "$vemo" 1 @bbs.example.org -- \
  /usr/bin/env VEMO_DRIVE_C="$work/large" "$vemo" 1 @bbs.example.org

board "$work/storm" "$files"
screen="$work/storm/RA/TXT/NETADDR1.ANS"
RA='C:\RA' VEMO_DRIVE_C="$work/storm" "$watch" @bbs.example.org \
  2>"$work/log" &
watcher=$!
until [ -e "$screen" ]; do sleep 0.05; done
sleep 1
# utime and stime, in clock ticks, of the watcher.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$watcher/stat"; }
before="$(cpu_ticks)"
end=$(($(date +%s) + 10))
removals=0
while [ "$(date +%s)" -lt "$end" ]; do
  rm -f "$screen"
  removals=$((removals + 1))
done
stopped="$(date +%s%N)"
until [ -e "$screen" ]; do sleep 0.001; done
back="$(date +%s%N)"
after="$(cpu_ticks)"
ticks="$(getconf CLK_TCK)"
echo "vemo-watch, $files files in the text folder, $removals removals in 10 s:"
awk -v t=$((after - before)) -v hz="$ticks" \
  'BEGIN { printf "  CPU %.2f s in 10 s (%.1f%% of a core)\n", t / hz, t / hz * 10 }'
echo "  back $(((back - stopped) / 1000000)) ms after the loop stopped"
echo "  log lines about put-backs: $(grep -c 'put back' "$work/log" || true)"
