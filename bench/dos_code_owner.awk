# For the DOS benchmarks (awk -v symbols=FILE -f bench/dos_code_owner.awk
# -f ...): hex(TEXT), the value of a hexadecimal number, and owner(AT), the
# function whose code holds offset AT, from the nm listing in FILE (nm -n
# -S -C, code symbols only), or "?".
function hex(text,    i, v) {
  v = 0
  for (i = 1; i <= length(text); i++) {
    v = v * 16 + index("0123456789abcdef", tolower(substr(text, i, 1))) - 1
  }
  return v
}
BEGIN {
  while ((getline line < symbols) > 0) {
    split(line, field, " ")
    start[++n] = hex(field[1])
    sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", line)
    name[n] = substr(line, 1, 100)
  }
}
function owner(at,    lo, hi, mid) {
  lo = 1; hi = n
  while (lo < hi) {
    mid = int((lo + hi + 1) / 2)
    if (start[mid] <= at) lo = mid; else hi = mid - 1
  }
  return start[lo] <= at ? name[lo] : "?"
}
