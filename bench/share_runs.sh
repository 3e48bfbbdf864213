#!/usr/bin/env bash
# vemo on a board share where every lookup is a round trip: the sample
# board behind bench/slow_share.py (a FUSE passthrough that waits 1 ms on
# each call a network share answers), a steady-state run against the file
# floor (bench/file_floor.c), in alternating pairs, with and without the
# wait, and the calls each makes.
#
#   bench/share_runs.sh              (as root, after building the default preset)
#   DELAY=2 PAIRS=100 bench/share_runs.sh
#
# Needs python3-fusepy and /dev/fuse. Not part of the tests: it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vemo="${VEMO:-$here/../build/vemo}"
cc="${CC:-gcc}"
/usr/bin/python3 -c "import fusepy" 2>/dev/null || {
  echo "bench: needs python3-fusepy (apt-get install python3-fusepy)" >&2
  exit 1
}
work="$(mktemp -d)"
share="$work/share"
cleanup() {
  fusermount -u "$share" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$cc" -O2 -static -o "$work/file_floor" "$here/file_floor.c"
"$cc" -O2 -o "$work/paired_runs" "$here/paired_runs.c"
cp -r "$here/../sample/c" "$work/board"
mkdir "$share"

for delay in 0 "${DELAY:-1}"; do
  /usr/bin/python3 "$here/slow_share.py" "$work/board" "$share" "$delay" &
  until mountpoint -q "$share"; do sleep 0.05; done
  board="$share"
  floor=("$work/file_floor" "$board/RA/CONFIG.RA" "$board/RA/USERON.BBS"
    "$board/RA/VEMO.COL" "$board/RA/TXT")
  run=("$vemo" 1 @bbs.example.org '/CC:\RA\VEMO.COL')
  # The steady state: the screen is there already.
  env RA='C:\RA' VEMO_DRIVE_C="$board" "${run[@]}" >/dev/null 2>&1
  read -r ratio floor_us vemo_us < <(env -i RA='C:\RA' VEMO_DRIVE_C="$board" \
    "$work/paired_runs" "${PAIRS:-50}" "${floor[@]}" -- "${run[@]}")
  calls() {
    env -i RA='C:\RA' VEMO_DRIVE_C="$board" strace -f -c -o "$work/strace" \
      "$@" >/dev/null 2>&1
    awk '$NF == "total" { print $4 }' "$work/strace"
  }
  printf '%s ms a call: vemo / floor %s (%s / %s us), calls %s / %s\n' \
    "$delay" "$ratio" "$vemo_us" "$floor_us" "$(calls "${run[@]}")" \
    "$(calls "${floor[@]}")"
  fusermount -u "$share"
  wait
done
