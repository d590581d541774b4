#!/usr/bin/env bash
# Starts or stops the Wine server of the tests' own prefix.
#   wine.sh PREFIX start   makes the prefix when it is new, keeps its server up
#   wine.sh PREFIX stop    stops that prefix's server, and no other
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all
case $2 in
start)
    # The server needs the prefix's folder; the first wineboot fills it.
    # A server left from an earlier run of this prefix goes first, so that
    # the new one is started as a persistent one. Everything to /dev/null:
    # the server outlives this script, and must not hold the test runner's
    # pipes open.
    mkdir -p "$WINEPREFIX"
    wineserver --kill </dev/null >/dev/null 2>&1 || true
    wineserver --wait </dev/null >/dev/null 2>&1 || true
    wineserver --persistent </dev/null >/dev/null 2>&1
    wineboot --init </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver --kill </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: wine.sh PREFIX start|stop" >&2
    exit 2
    ;;
esac
