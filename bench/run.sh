#!/usr/bin/env bash
# Measures vemo as a sysop feels it: its wall time against a small C
# program that does the least file work a run needs (bench/file_floor.c),
# in alternating pairs, as root on a board of root's and as the board's
# user on theirs, with both programs' system calls counted by strace.
# Then, as figures, each case's instructions (callgrind, which gives the
# same count on a busy machine), their ratio to a program that only
# writes CR LF, and peak memory; last the watcher's delay.
#
#   bench/run.sh            (after building with the default preset)
#   PAIRS=400 bench/run.sh  (more pairs than the 200 it takes otherwise)
#
# Not part of the tests: it passes or fails nothing, it reports.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vemo="${VEMO:-$here/../build/vemo}"
cc="${CC:-gcc}"
command -v valgrind >/dev/null || { echo "bench: valgrind is needed" >&2; exit 1; }
[ -x "$vemo" ] || { echo "bench: build vemo first ($vemo)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The floor is built by the same compiler, static like vemo.
"$cc" -O2 -static -o "$work/floor" "$here/floor.c"
"$cc" -O2 -o "$work/peak_memory" "$here/peak_memory.c"
"$cc" -O2 -static -o "$work/file_floor" "$here/file_floor.c"
"$cc" -O2 -o "$work/paired_runs" "$here/paired_runs.c"
"$cc" -O2 -o "$work/watch_floor" "$here/watch_floor.c"

# Boards: the sample, and the same with a 50 MB USERON.BBS.
cp -r "$here/../sample/c" "$work/small"
cp -r "$here/../sample/c" "$work/large"
truncate -s 50M "$work/large/RA/USERON.BBS"
# Colour files of 1 and 2 MB: the sample's, then comment lines.
make_colour_file() {  # SIZE_IN_BYTES OUTPUT
  {
    cat "$here/../sample/c/RA/VEMO.COL"
    local line
    line="; $(printf '%.0s-' $(seq 1 76))"
    yes "$line" | head -c "$1" || true  # yes ends by SIGPIPE
  } >"$2"
}
# The three role lines alone, without the sample's comments.
grep -v '^;' "$here/../sample/c/RA/VEMO.COL" >"$work/small/RA/ROLES.COL"
make_colour_file 1048576 "$work/small/RA/MEGA1.COL"
make_colour_file 2097152 "$work/small/RA/MEGA2.COL"
cp "$work/small/RA/MEGA1.COL" "$work/large/RA/MEGA1.COL"

floor=""
row() {  # NAME DRIVE COMMAND...: one line of the table
  local name="$1" drive="$2"
  shift 2
  # A clean environment: the C library's start-up reads all of it.
  local environment=(RA='C:\RA' VEMO_DRIVE_C="$drive")
  local count kib
  count="$(env -i "${environment[@]}" valgrind --tool=callgrind \
    --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')"
  kib="$("$work/peak_memory" "${environment[@]}" "$@" 2>/dev/null | tail -n 1)"
  [ -n "$floor" ] || floor="$count"
  printf '%-44s %12s %8s %10s\n' "$name" "$count" \
    "$(awk -v a="$count" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')" \
    "$kib"
}

# Wall time, paired: a run with the sample colour file against the file
# floor on the same board. OWNER owns the board, USER runs both programs.
paired() {  # LABEL OWNER USER
  local board="$work/paired-$2" as=() trace_as=()
  cp -r "$here/../sample/c" "$board"
  chown -R "$2" "$board"
  if [ "$3" != "$(id -un)" ]; then
    as=(setpriv --reuid="$(id -u "$3")" --regid="$(id -g "$3")" --clear-groups)
    trace_as=(-u "$3")
  fi
  local floor_command=("$work/file_floor" "$board/RA/CONFIG.RA"
    "$board/RA/USERON.BBS" "$board/RA/VEMO.COL" "$board/RA/TXT")
  local vemo_command=("$work/vemo" 1 @bbs.example.org '/CC:\RA\VEMO.COL')
  local environment=(RA='C:\RA' VEMO_DRIVE_C="$board")
  local figures
  figures="$(env -i "${environment[@]}" "${as[@]}" "$work/paired_runs" \
    "${PAIRS:-200}" "${floor_command[@]}" -- "${vemo_command[@]}")"
  local calls=()
  if command -v strace >/dev/null; then
    for command in floor vemo; do
      local -n argv="${command}_command"
      env -i "${environment[@]}" strace "${trace_as[@]}" -f -c \
        -o "$work/strace" "${argv[@]}" >/dev/null 2>&1
      calls+=("$(awk '$NF == "total" { print $4 }' "$work/strace")")
    done
  else
    calls=(- -)
  fi
  read -r ratio floor_us vemo_us <<<"$figures"
  printf '%-34s %8s %10s %10s %8s %8s\n' "$1" "$ratio" "$floor_us" \
    "$vemo_us" "${calls[0]}" "${calls[1]}"
}
# The board's user must reach the programs and the boards.
cp "$vemo" "$work/vemo"
chmod 755 "$work"
printf '%-34s %8s %10s %10s %8s %8s\n' "wall time, ${PAIRS:-200} pairs" \
  "x floor" "floor us" "vemo us" "floor sc" "vemo sc"
if [ "$(id -u)" = 0 ]; then
  paired "as root, on a board of root's" root root
  paired "as the board's user (nobody)" nobody nobody
else
  paired "as $(id -un), on their own board" "$(id -un)" "$(id -un)"
fi
echo

printf '%-44s %12s %8s %10s\n' "case" "instructions" "x floor" "peak KiB"
row "floor: static C program writing CR LF" "$work/small" "$work/floor"
row "vemo: help" "$work/small" "$vemo"
row "vemo: screen, sample colour file" "$work/small" \
  "$vemo" 1 @bbs.example.org '/CC:\RA\VEMO.COL'
row "vemo: screen, three-line colour file" "$work/small" \
  "$vemo" 1 @bbs.example.org '/CC:\RA\ROLES.COL'
row "vemo: screen, no colour file" "$work/small" "$vemo" 1 @bbs.example.org
row "vemo: screen, colour file, 50 MB USERON.BBS" "$work/large" \
  "$vemo" 1 @bbs.example.org '/CC:\RA\VEMO.COL'
row "vemo: screen, 1 MB colour file" "$work/small" \
  "$vemo" 1 @bbs.example.org '/CC:\RA\MEGA1.COL'
row "vemo: screen, 2 MB colour file" "$work/small" \
  "$vemo" 1 @bbs.example.org '/CC:\RA\MEGA2.COL'
row "vemo: screen, 1 MB colour, 50 MB USERON.BBS" "$work/large" \
  "$vemo" 1 @bbs.example.org '/CC:\RA\MEGA1.COL'

# vemo-watch: how soon a new caller's screen is in place, beside the
# least a watcher can do and a vemo process start, taken in turn; then its
# idle wake-ups and its memory (about two minutes).
echo
"${WATCH_LATENCY:-$here/../build/watch_latency}" "$(dirname "$vemo")" \
  "$work/watch_floor"
