#!/usr/bin/env bash
# scripts/check-layers passes on a copy of the source tree, and fails on
# the copy with upward includes planted, naming each one.
set -euo pipefail
root=$1
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -R "$root/src" "$copy/src"
check() { "$root/scripts/check-layers" "$copy/src" 2>&1; }

check >/dev/null || { echo "FAIL: the unchanged tree does not pass"; check; exit 1; }

plant() {  # file, include line
  printf '%s\n' "$2" >>"$copy/src/$1"
}
plant screen/frame.cpp '#include "conversions/form_state.h"'
plant help/help_export.cpp '#include "../shell/menu.h"'
plant conversions/form.cpp '#include <cli/main.h>'
plant platform/keys.cpp '#include "terminal/colours.h"'
plant platform/terminal/colours.h '#include "platform/machine.h"'  # looks down: fine

if out=$(check); then
  echo "FAIL: the planted includes pass"
  exit 1
fi
status=0
for expected in \
  'screen/frame.cpp:[0-9]+: includes conversions/form_state.h: conversions is above screen' \
  'help/help_export.cpp:[0-9]+: includes shell/menu.h: shell is above help' \
  'conversions/form.cpp:[0-9]+: includes cli/main.h: cli is above conversions' \
  'platform/keys.cpp:[0-9]+: includes platform/terminal/colours.h: a frontend, in the machine itself'; do
  grep -Eq "^$expected\$" <<<"$out" || { echo "FAIL: not listed: $expected"; status=1; }
done
if grep -q '^platform/terminal/colours.h:' <<<"$out"; then
  echo "FAIL: a downward include listed"
  status=1
fi
((status == 0)) || printf 'The check said:\n%s\n' "$out"
exit $status
