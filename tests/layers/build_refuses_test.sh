#!/usr/bin/env bash
# The build itself refuses an upward include, relative ones too: in a copy
# of the project with one planted, building the screen layer fails, naming
# the include, before anything is compiled; the unchanged copy passes the
# check.
set -euo pipefail
root=$1
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
(cd "$root" && git ls-files -z --cached --others --exclude-standard -- CMakeLists.txt cmake src tools scripts \
  | xargs -0 cp --parents -t "$copy")
configure() {
  cmake -S "$copy" -B "$copy/build" -DLOGARIX_TESTS=OFF -DLOGARIX_BENCH=OFF -DLOGARIX_PIXELS=OFF \
    -DLOGARIX_LTO=OFF >/dev/null
}
configure
cmake --build "$copy/build" --target logarix_layer_check >/dev/null ||
  { echo "FAIL: the unchanged copy does not pass the check"; exit 1; }

printf '%s\n' '#include "../conversions/form_state.h"' >>"$copy/src/screen/frame.cpp"
if out=$(cmake --build "$copy/build" --target logarix_screen 2>&1); then
  echo "FAIL: the screen layer built with an upward include"
  exit 1
fi
if ! grep -q 'screen/frame.cpp:[0-9]*: includes conversions/form_state.h' <<<"$out"; then
  printf 'FAIL: the build did not name the include; it said:\n%s\n' "$out"
  exit 1
fi
if grep -q 'Building CXX' <<<"$out"; then
  printf 'FAIL: something was compiled before the check; the build said:\n%s\n' "$out"
  exit 1
fi
