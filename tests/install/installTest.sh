#!/usr/bin/env bash
# Installs the build tree under a fresh prefix with cmake --install, then
# builds the embedding programs of this folder against the installed tree
# with the flags of the installed pkg-config files, runs them, and runs the
# installed programs.  Nothing of the build tree is used after the install.
#
# usage: installTest.sh CMAKE BUILD-DIR CC [COMPILER-FLAG ...]
set -euo pipefail
cmake=$1 build=$2 cc=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAILED: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in include/kel.h include/vek.h include/vekXlib.h lib/libkel76.so lib/libvek42.so \
         lib/libos2host.so lib/kel7.6/init.kel lib/vek4.2/vek.kel lib/pkgconfig/kel76.pc \
         lib/pkgconfig/vek42.pc bin/kelsh76 bin/kelshpm76 bin/veksh42; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
# Builds one program against the installed package (with more compiler
# arguments, if given) and runs it; its output must be the expected line.
build_and_run() {
  local package=$1 source=$2 expected=$3
  shift 3
  local libdir program=$work/${source%.c}
  libdir=$(pkg-config --variable=libdir "$package")
  # shellcheck disable=SC2046
  "$cc" -std=c11 -Wall -Werror -o "$program" "$here/$source" \
      $(pkg-config --cflags --libs "$package") -Wl,-rpath,"$libdir" "${flags[@]}" "$@" \
    || fail "$source does not build against the installed $package"
  local out
  out=$(cd "$work" && env -u KEL_LIBRARY -u VEK_LIBRARY OS2HOST_VIEW=none "$program") \
    || fail "$source failed: $out"
  [ "$out" = "$expected" ] || fail "$source printed \"$out\", expected \"$expected\""
}
flags=("$@")
build_and_run kel76 embedKel.c "abab 42 kel7.6 1"
# The toolkit finds the installed script library (the package's
# vek_library) by itself, for a program that lives outside the tree.
build_and_run vek42 embedVek.c "4.2 0 vek4.2 vekFocusNext Toplevel embedded Embedded" \
  -DVEK_LIBRARY_DIR="\"$(pkg-config --variable=vek_library vek42)\""

# The installed shell finds its own script library.
echo 'puts [file tail $kel_library]; exit 3' > "$work/script.kel"
out=$(cd "$work" && env -u KEL_LIBRARY "$prefix/bin/kelsh76" script.kel) && status=0 || status=$?
[ "$status" = 3 ] || fail "the installed kelsh76 exited with $status"
[ "$(echo "$out" | tr -d '\r')" = "kel7.6" ] || fail "the installed kelsh76 printed \"$out\""
# The installed windowing shell runs a script headless and ends with its status.
echo 'exit [expr {[file tail $vek_library] == "vek4.2" ? 5 : 6}]' > "$work/script.kel"
(cd "$work" && env -u VEK_LIBRARY "$prefix/bin/veksh42" script.kel) && status=0 || status=$?
[ "$status" = 5 ] || fail "the installed veksh42 exited with $status"
echo "installed tree works"
