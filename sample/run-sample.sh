#!/usr/bin/env bash
# Runs the built vemo on the sample board, as a board's batch file would for
# a caller on node 1, and says where the screen went.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vemo="${VEMO:-$here/../build/vemo}"

# The board knows itself as C:\RA; drive C: is the sample's c/ folder.
export RA='C:\RA'
export VEMO_DRIVE_C="$here/c"
node="${1:-1}"
"$vemo" "$node" @bbs.example.org '/CC:\RA\VEMO.COL'
echo "Screen written to $here/c/RA/TXT/NETADDR$node.ANS"
