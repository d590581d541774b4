#!/usr/bin/env bash
# Runs the README's compiler command, exactly as it stands there, on a copy
# of the sources, and checks the program it builds: the dialogue, and only
# the C library at run time.
#   readme_test.sh SOURCE_DIR
set -euo pipefail
shopt -s inherit_errexit
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/check_program.sh"

# The one line in the fenced block after the README's marker comment.
command=$(awk '/<!-- compiler command -->/ { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$source_dir/README.md")
[[ -n $command && $command != *$'\n'* ]] || { echo "no one-line compiler command in the README" >&2; exit 1; }
compiler=${command%% *}
command -v "$compiler" >/dev/null || { echo "skipped: $compiler is not installed" >&2; exit 77; }

cp "$source_dir"/main.cpp "$source_dir"/console.cpp "$source_dir"/console.hpp "$scratch"
(cd "$scratch" && eval "$command")
check_program "$scratch/minimum"
needed=$(readelf -d "$scratch/minimum" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ $needed == libc.so.6 ]] || { echo "the program needs: $needed" >&2; exit 1; }
