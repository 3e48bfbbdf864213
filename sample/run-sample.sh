#!/usr/bin/env bash
# Runs the built vemo on the sample board, as a board's batch file would for
# a caller on node 1 (or the node given), says where the screen went and
# shows it with vemo-view.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vemo="${VEMO:-$here/../build/vemo}"
viewer="${VEMO_VIEW:-$here/../build/vemo-view}"

# The board knows itself as C:\RA; drive C: is the sample's c/ folder.
export RA='C:\RA'
export VEMO_DRIVE_C="$here/c"
node="${1:-1}"
"$vemo" "$node" @bbs.example.org '/CC:\RA\VEMO.COL'
screen="$here/c/RA/TXT/NETADDR$node.ANS"
echo "Screen written to $screen; as a caller will see it:"
"$viewer" "$screen"
