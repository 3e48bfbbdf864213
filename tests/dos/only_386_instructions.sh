#!/usr/bin/env bash
# Fails when a DOS program holds an instruction that a 386 does not have:
# one of the 486 and later (cmov, bswap, cpuid, the long NOPs of
# alignment, endbr32), the x87 FPU's or an MMX/SSE register, or bytes
# objdump cannot decode at all. The code is read as the CPU reads it in
# real mode, 16-bit with size prefixes (objdump -m i8086).
#
#   tests/dos/only_386_instructions.sh build-dos/VEMO.ELF
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PROGRAM.ELF" >&2; exit 2; }
listing="$(objdump -d -m i8086 "$1")"
# The instruction lines: address, bytes, then mnemonic and operands.
instructions="$(awk -F'\t' 'NF >= 3 { print $3 }' <<<"$listing")"
later='^(cmov|fcmov|bswap|cmpxchg|xadd|invd|wbinvd|invlpg|cpuid|rdtsc|rdmsr|wrmsr|rdpmc|rsm|sysenter|sysexit|syscall|sysret|ud2|nopw|nopl|endbr|popcnt|lzcnt|tzcnt|movbe|crc32|prefetch|clflush|lfence|mfence|sfence|pause|emms|movd|movq|f)'
found="$(grep -E "$later|%x?mm[0-9]|%ymm|%st|\(bad\)" <<<"$instructions" || true)"
if [ -n "$found" ]; then
  echo "$1 holds instructions past the 386:"
  sort <<<"$found" | uniq -c | sort -rn | head -n 20
  exit 1
fi
echo "$1: $(wc -l <<<"$instructions") instructions, all of them a 386's"
