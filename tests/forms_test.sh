#!/usr/bin/env bash
# Each form of vector register's file (src/forms/NAME.cpp) gives the rest of
# the program its entry points and nothing else: every other function it
# compiles, with the form's instructions, is its own (local), so that no
# copy of one, shared with code built for every processor, can be taken by
# the linker for code that runs where the form's instructions are missing.
#   forms_test.sh NM OBJECT...
# NM is the build's nm, the OBJECTs the program's (those of forms/ are checked).
set -euo pipefail
nm=$1
shift
source "$(dirname "$0")/check_program.sh"
checked=0
for object in "$@"; do
    [[ $object == */forms/*.cpp.o* || $object == */forms/*.cpp.obj ]] || continue
    form=${object##*/forms/}
    form=${form%%.cpp*}
    # Every function the object defines for others, demangled (data, such as
    # the type descriptions a sanitizer's build defines, holds no
    # instructions); 32-bit x86's position-independent code also defines the
    # same few lines of __x86.get_pc_thunk.* in every object, for every
    # processor alike.
    symbols=$("$nm" --defined-only --extern-only -C "$object" | awk '$2 ~ /^[TWi]$/' | cut -d ' ' -f 3-)
    while IFS= read -r symbol; do
        case $symbol in
        '' | "console::forms::$form::take("* | "console::forms::$form::below("* | __x86.get_pc_thunk.*) ;;
        *) fail "src/forms/$form.cpp gives the rest of the program $symbol" ;;
        esac
    done <<<"$symbols"
    checked=$((checked + 1))
done
((checked > 0)) || fail "no object of src/forms/ among the program's"
echo "the $checked files of src/forms/ give only their entry points"
