#!/usr/bin/env bash
# The program as it is built, run by qemu-user as a processor that has one
# form of vector register (cmake/platforms.txt's `paths`), or as that
# processor with one feature the form needs turned off (its `needs`): the
# dialogue's cases against it, with the stage's own tests in-process as that
# processor too where asked; and the form it takes numbers with on an input
# longer than a block, as qemu's log of the code it translates shows it: a
# form the processor has and the program did not take fails, and so does a
# form taken where a feature it needs is missing.
#   paths_test.sh FORM CPU QEMU SYSROOT MODE TESTS UNITS PROGRAM [LAUNCHER...]
# FORM is the form's name (src/forms/FORM.cpp), CPU qemu's -cpu, QEMU the
# qemu-user program, SYSROOT the cross tree a dynamic program loads from (-
# for none), TESTS the test program that drives the program, UNITS the one
# of the stage's own tests in-process (- where the build has none), PROGRAM
# the program (with its symbols, which name the code in the log). MODE is
#   stage                the test program runs under qemu-user as CPU as
#                        well, with the stage's own tests;
#   stage-where-lacking  the same where this machine lacks the form, which
#                        the in-process tests then ran without; else dialogue;
#   dialogue             the test program runs as the suite runs it, behind
#                        LAUNCHER;
#   instead:OTHER        CPU lacks a feature of FORM: the program must take
#                        numbers with the form OTHER instead (scalar: one at
#                        a time, with no form), and not with FORM. (The
#                        in-process tests would not do: such a processor is
#                        none that was ever made, and the C library's own
#                        choices of code may fail on it.)
set -euo pipefail
form=$1 cpu=$2 qemu=$3 sysroot=$4 mode=$5 tests=$6 units=$7 program=$8
shift 8
launcher=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/check_program.sh"
command -v "$qemu" >/dev/null || { echo "skipped: no $qemu (Debian's qemu-user)"; exit 77; }
as_cpu=("$qemu" -cpu "$cpu")
[[ $sysroot == - ]] || as_cpu+=(-L "$sysroot")

[[ -f $(dirname "$0")/../src/forms/$form.cpp ]] || fail "paths_test.sh: no form '$form' (src/forms/$form.cpp)"

# Where this machine lacks the form, the in-process tests skipped it, by name.
if [[ $mode == stage-where-lacking ]]; then
    mode=dialogue
    "${launcher[@]}" "$units" --gtest_filter=Paths.EveryFormRunsHere >"$scratch/here" 2>&1 ||
        fail "$(cat "$scratch/here")"
    if grep -q "this processor lacks.*\b$form\b" "$scratch/here"; then
        mode=stage
    fi
fi

case $mode in
stage)
    # The suite ran every in-process test as the oldest processor already:
    # here the stage's own, as this one, on a fifth of the random inputs.
    [[ $units != - ]] || fail "paths_test.sh: no in-process tests to run as $cpu"
    MINIMUM_READER_CASES=${MINIMUM_READER_CASES:-20000} "${as_cpu[@]}" "$units" --gtest_brief=1 \
        --gtest_filter='Scan.*:ScanStops.*:ScanWork.*:Digits.TakenAlongEveryPath:Reader.*:Least.*:Paths.*' \
        >"$scratch/units" 2>&1 || fail "as $cpu: $(tail -n 20 "$scratch/units")"
    ;;
dialogue | instead:*) ;;
*) fail "paths_test.sh: no mode '$mode'" ;;
esac
MINIMUM_WRAPPER="${as_cpu[*]}" "${launcher[@]}" "$tests" --gtest_brief=1 \
    --gtest_filter='Dialogue.*:Counts.*:ManyValues.*' >"$scratch/tests" 2>&1 ||
    fail "as $cpu: $(tail -n 20 "$scratch/tests")"

# Two hundred thousand values, more than two blocks, and what they give.
awk 'BEGIN { print 200000; for (i = 0; i < 200000; ++i) print (i * 7919) % 4000001 - 2000000 }' \
    >"$scratch/input"
awk 'NR == 1 { printf "n=" } NR > 1 { printf "a[%d]=", NR - 2; if (NR == 2 || $1 < least) { least = $1; at = NR - 1 } }
     END { printf "minimul este %d si ordinul minimului este %d", least, at }' "$scratch/input" >"$scratch/want"
"${as_cpu[@]}" -d in_asm -D "$scratch/log" "$program" <"$scratch/input" >"$scratch/got"
cmp -s "$scratch/want" "$scratch/got" || fail "as $cpu the program wrote other bytes"

# translated FORM FUNCTION: code of the form's entry point FUNCTION was
# translated, and so run: console::forms::FORM::take or ::below, as their
# names are mangled (forms4sse24take, forms4neon5below, ...).
translated() {
    awk -v name="forms${#1}${1}${#2}$2" '/^IN:/ { inside = index($0, name) > 0; next }
                      inside && NF > 1 { found = 1 } END { exit !found }' "$scratch/log"
}
if [[ $mode == instead:* ]]; then
    instead=${mode#instead:}
    for function in take below; do
        ! translated "$form" "$function" ||
            fail "as $cpu the program took numbers with $form (forms::$form::$function)"
        [[ $instead == scalar ]] || translated "$instead" "$function" ||
            fail "as $cpu the program did not take numbers with $instead (forms::$instead::$function)"
    done
    echo "as $cpu: the dialogue's cases, and numbers taken with $instead, not $form"
    exit 0
fi
for function in take below; do
    translated "$form" "$function" ||
        fail "as $cpu the program did not take numbers with $form (forms::$form::$function)"
done
what="the dialogue's cases"
[[ $mode == dialogue ]] || what+=" and the stage's own tests"
echo "as $cpu: $what, and numbers taken with $form"
