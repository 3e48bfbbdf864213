#!/usr/bin/env bash
# Builds what a sysop is handed, each from its own preset, into one folder:
# the Debian package, the Windows zip and the DOS file area's VEMO100.ZIP,
# with SHA256SUMS beside them. Where a cross-compiler is missing, it says
# which package to install and builds the rest. It runs no tests.
#
#   packaging/release.sh           (into dist/)
#   packaging/release.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-dist}"
jobs="$(nproc)"
version="$(sed -n 's/^project(vemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
built=()
missing=0

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" >/dev/null
(cd build && cpack -G DEB >/dev/null)
built+=("build/vemo_${version}_amd64.deb")

if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs" >/dev/null
  (cd build-windows && cpack -G ZIP >/dev/null)
  built+=("build-windows/vemo-${version}-windows-x64.zip")
else
  echo "release: no Windows zip - it needs MinGW-w64:" \
    "sudo apt-get install g++-mingw-w64-x86-64" >&2
  missing=1
fi

# -m16 needs the 32-bit headers of g++-multilib.
if echo '#include <cstddef>' | g++ -m16 -x c++ -fsyntax-only - 2>/dev/null; then
  cmake --preset dos >/dev/null
  cmake --build --preset dos --target dos_zip >/dev/null
  built+=("build-dos/VEMO${version//./}.ZIP")
else
  echo "release: no VEMO${version//./}.ZIP - it needs g++'s 32-bit headers:" \
    "sudo apt-get install g++-multilib" >&2
  missing=1
fi

mkdir -p "$out"
cp "${built[@]}" "$out/"
(cd "$out" && sha256sum -- "${built[@]##*/}" >SHA256SUMS)
echo "release $version in $out/: ${built[*]##*/} SHA256SUMS"
exit "$missing"
