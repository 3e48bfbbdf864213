#!/usr/bin/env bash
# Builds what a sysop is handed, each from its own preset, into one folder:
# the Debian package, the Windows zip and the DOS file area's VEMO100.ZIP,
# with SHA256SUMS beside them. Needs what the README's building sections
# name (g++-mingw-w64-x86-64, g++-multilib); it builds, it runs no tests.
#
#   packaging/release.sh           (into release/)
#   packaging/release.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-release}"
jobs="$(nproc)"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" >/dev/null
(cd build && cpack -G DEB >/dev/null)

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" >/dev/null
(cd build-windows && cpack -G ZIP >/dev/null)

cmake --preset dos >/dev/null
cmake --build --preset dos --target dos_zip >/dev/null

version="$(sed -n 's/^project(vemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
files=("build/vemo_${version}_amd64.deb"
  "build-windows/vemo-${version}-windows-x64.zip"
  "build-dos/VEMO${version//./}.ZIP")
mkdir -p "$out"
cp "${files[@]}" "$out/"
(cd "$out" && sha256sum -- "${files[@]##*/}" >SHA256SUMS)
echo "release $version in $out/: ${files[*]##*/} SHA256SUMS"
