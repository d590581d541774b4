#!/usr/bin/env bash
# The x86-64 program as it is built to ship, run by qemu-x86_64 as a given
# processor: the dialogue's cases, and the path it takes numbers along on
# an input longer than a block, as qemu's log of the code it translates
# shows it: AVX2 where the processor has it, else SSE2, and no instruction
# the processor lacks.
#   paths_test.sh CPU sse2|avx2 TESTS PROGRAM
# CPU is qemu's -cpu, TESTS the test program, PROGRAM the program (with its
# symbols, which name the code in the log).
set -euo pipefail
cpu=$1 path=$2 tests=$3 program=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/check_program.sh"
command -v qemu-x86_64 >/dev/null || { echo "skipped: no qemu-x86_64 (Debian's qemu-user)"; exit 77; }
qemu=(qemu-x86_64 -cpu "$cpu")

MINIMUM_WRAPPER="${qemu[*]}" "$tests" --gtest_brief=1 \
    --gtest_filter='Dialogue.*:Counts.*:ManyValues.*' >"$scratch/tests" 2>&1 ||
    fail "the dialogue's cases as $cpu: $(tail -n 20 "$scratch/tests")"

# Two hundred thousand values, more than two blocks, and what they give.
awk 'BEGIN { print 200000; for (i = 0; i < 200000; ++i) print (i * 7919) % 4000001 - 2000000 }' \
    >"$scratch/input"
"$program" <"$scratch/input" >"$scratch/want"
"${qemu[@]}" -d in_asm -D "$scratch/log" "$program" <"$scratch/input" >"$scratch/got"
cmp -s "$scratch/want" "$scratch/got" || fail "as $cpu the program wrote other bytes"

# translated FUNCTION INSTRUCTION: the code translated in the program's functions
# whose names hold FUNCTION holds the instruction.
translated() {
    awk -v name="$1" '/^IN:/ { inside = index($0, name) > 0; next } inside' "$scratch/log" >"$scratch/code"
    grep -q "$2" "$scratch/code"
}
case $path in
avx2)
    translated take_Avx2 ymm || fail "as $cpu the program did not take its AVX2 path"
    translated below_Avx2 ymm || fail "as $cpu the batch search did not take its AVX2 path"
    ;;
sse2)
    ! grep -q ymm "$scratch/log" || fail "as $cpu the program ran AVX instructions"
    translated Sse2 pcmpgtb || fail "as $cpu the program did not take its SSE2 path"
    ;;
*) fail "paths_test.sh: no path '$path'" ;;
esac
echo "as $cpu: the dialogue's cases, and the $path path"
