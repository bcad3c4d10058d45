#!/usr/bin/env bash
# Makes, or removes, the Wine prefix that the Wine tests of a run share
# (wineboot takes a while the first time): Windows 10, no installers of
# Mono or Gecko asked for, nothing shown on a display, and no debugger
# started for a program that crashes (some tests crash on purpose).
#   wine_prefix.sh make|remove DIR
set -euo pipefail
action=$1 prefix=$2
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
case $action in
  make)
    if ! command -v wine >/dev/null; then
      echo "wine is not installed: the Wine tests skip"
      exit 0
    fi
    if [ -d "$prefix" ]; then wineserver --kill 2>/dev/null || true; fi
    rm -rf "$prefix"
    mkdir -p "$prefix"
    wineboot --init
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
      /d '' /f >/dev/null
    wineserver --wait
    ;;
  remove)
    if [ -d "$prefix" ] && command -v wineserver >/dev/null; then wineserver --kill 2>/dev/null || true; fi
    rm -rf "$prefix"
    ;;
  *)
    echo "usage: $0 make|remove DIR" >&2
    exit 2
    ;;
esac
