# Sourced by the DOS benchmarks (with $here and $build set): the sample
# board in a folder of its own that DOSBox mounts as C:, and a DOSBox
# session that runs its C:\RUN.BAT.

# PROGRAM...: needs dosbox and the dos preset's PROGRAMs (VEMO.EXE, ...);
# puts the sample board and the programs into $work/c, $work being
# removed as the script ends.
dos_board() {
  command -v dosbox >/dev/null || { echo "bench: dosbox is needed" >&2; exit 1; }
  local program
  for program in "$@"; do
    [ -f "$build/$program" ] || { echo "bench: build the dos preset first" >&2; exit 1; }
  done
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cp -r "$here/../sample/c" "$work/c"
  for program in "$@"; do cp "$build/$program" "$work/c/"; done
}

# CYCLES: runs C:\RUN.BAT in DOSBox at CYCLES (max, or fixed N), with no
# window and no sound.
dosbox_session() {
  printf '[sdl]\noutput=surface\n[cpu]\ncycles=%s\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\nmount c %s\nc:\ncall RUN.BAT\nexit\n' \
    "$1" "$work/c" >"$work/dosbox.conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" \
    -noconsole >/dev/null 2>&1
}
