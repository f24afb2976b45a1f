#!/usr/bin/env bash
# noximports.sh LIBOS2HOST LIBX11 -- fails when libos2host imports a name
# that libX11 defines, or any X-looking name, or needs an X library: the
# view reaches libX11 only through its private table (host/view/xlib.h).
set -euo pipefail
lib=$1 x11=$2
names() { nm -D "$@" | awk '{print $NF}' | sed 's/@.*//' | sort -u; }
imported=$(names --undefined-only "$lib")
bad=$( (comm -12 <(echo "$imported") <(names --defined-only "$x11"); echo "$imported" | grep -E '^(_?X[A-Za-z]|xcb_)' || true) | sort -u | sed '/^$/d')
needed=$(ldd "$lib" | grep -E 'lib(X|xcb)' || true)
if [ -n "$bad" ] || [ -n "$needed" ]; then
  [ -z "$bad" ] || printf 'libos2host imports X names:\n%s\n' "$bad"
  [ -z "$needed" ] || printf 'libos2host needs X libraries:\n%s\n' "$needed"
  exit 1
fi
echo "libos2host imports no X name ($(echo "$imported" | wc -l) imports checked against $(basename "$x11"))"
