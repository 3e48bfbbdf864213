#!/usr/bin/env bash
# Fails when a source file includes from a layer above its own, when code
# outside a host folder under platform/ includes an operating system's
# headers, or when one host folder includes another's. The layers, top
# first, as the README's "Source layout" lists them:
#   watch > driver; viewer, driver > screen > radata > platform > dosformats
# Unit tests beside the code may also include the helpers in tests/.
set -euo pipefail
cd "$(dirname "$0")/.."

may_include() {  # FOLDER: the folders its files may include from
  case "$1" in
    watch) echo "watch driver screen radata platform dosformats" ;;
    viewer) echo "viewer driver platform dosformats" ;;
    driver) echo "driver screen radata platform dosformats" ;;
    screen) echo "screen radata platform dosformats" ;;
    radata) echo "radata platform dosformats" ;;
    platform) echo "platform dosformats" ;;
    dosformats) echo "dosformats" ;;
  esac
}
hosts="linux windows dos"
system_headers='^#include <(unistd|fcntl|dirent|pwd|grp|poll|termios|windows|io|dos|sys/[^>]*|linux/[^>]*)\.h>'

failed=0
complain() { echo "$1"; failed=1; }
while IFS= read -r file; do
  folder="${file%%/*}"
  allowed=" $(may_include "$folder") "
  [[ "$file" == *_test.cc ]] && allowed+="tests "
  host=""
  for one in $hosts; do
    [[ "$file" == platform/$one/* ]] && host="$one"
  done
  while IFS= read -r line; do
    included="${line#\#include \"}"
    included="${included%\"*}"
    [[ "$allowed" == *" ${included%%/*} "* ]] ||
      complain "$file includes $included, from a layer above its own"
    for other in $hosts; do
      if [[ "$included" == platform/$other/* && "$other" != "$host" ]]; then
        complain "$file includes $included, another host's"
      fi
    done
  done < <(grep -E '^#include "' "$file" || true)
  if [ -z "$host" ] && grep -qE "$system_headers" "$file"; then
    complain "$file includes a system's header outside platform/'s host folders"
  fi
done < <(git ls-files 'watch/*' 'viewer/*' 'driver/*' 'screen/*' 'radata/*' \
  'platform/*' 'dosformats/*' | grep -E '\.(cc|h)$')
if [ "$failed" -eq 0 ]; then echo "layers: every include is from its own layer or one below"; fi
exit "$failed"
