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
plant platform/keys.cpp '#include "../frontends/terminal/colours.h"'
plant x87/long_double.cpp '#include "platform/program_end.h"'
plant frontends/terminal/sound.cpp '#include "screen/screen.h"'
plant frontends/window/window_layout.cpp '#include "frontends/terminal/colours.h"'
plant frontends/terminal/colours.h '#include "platform/machine.h"'  # looks down: fine
plant frontends/window/square_wave.cpp '#include "frontends/pixels/raster.h"'  # shared: fine
plant frontends/windows/console_page.cpp '#include "frontends/terminal/screen_writer.h"'  # shared: fine
plant frontends/windows/console_keys.cpp '#include "frontends/terminal/key_decoder.h"'

if out=$(check); then
  echo "FAIL: the planted includes pass"
  exit 1
fi
status=0
for expected in \
  'screen/frame.cpp:[0-9]+: includes conversions/form_state.h: conversions is not below screen' \
  'help/help_export.cpp:[0-9]+: includes shell/menu.h: shell is not below help' \
  'conversions/form.cpp:[0-9]+: includes cli/main.h: cli is not below conversions' \
  'platform/keys.cpp:[0-9]+: includes frontends/terminal/colours.h: frontends is not below platform' \
  'x87/long_double.cpp:[0-9]+: includes platform/program_end.h: platform is not below x87' \
  'frontends/terminal/sound.cpp:[0-9]+: includes screen/screen.h: screen is not below frontends' \
  'frontends/window/window_layout.cpp:[0-9]+: includes frontends/terminal/colours.h: the terminal frontend, in the window frontend' \
  'frontends/windows/console_keys.cpp:[0-9]+: includes frontends/terminal/key_decoder.h: the terminal frontend, in the windows frontend'; do
  grep -Eq "^$expected\$" <<<"$out" || { echo "FAIL: not listed: $expected"; status=1; }
done
if grep -Eq '^frontends/(terminal/colours.h|window/square_wave.cpp|windows/console_page.cpp):' <<<"$out"; then
  echo "FAIL: a downward include listed"
  status=1
fi
((status == 0)) || printf 'The check said:\n%s\n' "$out"
exit $status
