#!/usr/bin/env bash
# The tests that a run skipped, each with its reason, listed at its end.
#   skips.sh run FILE COMMAND...  runs the shell test COMMAND; where it exits
#                                 77, skipped, the reason of its line
#                                 "skipped: REASON" goes into FILE
#   skips.sh list RESULTS         lists every test skipped, with its reason:
#                                 the GoogleTest tests' reports (NAME.xml)
#                                 and the shell tests' reasons (NAME.skipped)
#                                 under RESULTS, as ctest runs it after the
#                                 tests (CTestCustom.cmake in the build)
#   skips.sh check LOG            every test that the ctest output LOG says
#                                 was skipped is in its list, with a reason
#                                 (a suite run as one test lists the tests
#                                 of it it skipped, which ctest does not)
# A test skipped without a reason fails: the shell test in `run`, and the
# whole run in `list`.
set -euo pipefail
mode=$1
shift

case $mode in
run)
    file=$1
    shift
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    status=0
    "$@" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
    if ((status == 77)); then
        reason=$(sed -n 's/^skipped: *//p' "$output" | head -n 1)
        if [[ -z $reason ]]; then
            echo "skips.sh: skipped (status 77) without a line \"skipped: REASON\"" >&2
            exit 1
        fi
        mkdir -p "$(dirname "$file")"
        printf '%s\n' "$reason" >"$file"
    fi
    exit "$status"
    ;;
list)
    results=$1
    [[ -d $results ]] || exit 0
    lines=() unexplained=0
    while IFS= read -r -d '' file; do
        name=${file#"$results/"}
        case $name in
        *.xml)
            # GoogleTest's report: each test skipped, with its message, the
            # place of GTEST_SKIP() on its first line, then what was streamed
            # into it; by the report's own name where it is one test's (as
            # CTest names it, with any prefix), else by its suite (the case's
            # classname) and name.
            alone=${name%.xml}
            [[ $(grep -c '<testcase ' "$file") == 1 ]] || alone=
            while IFS=$'\t' read -r name reason; do
                [[ -z $alone ]] || name=$alone
                reason=$(sed 's/^ //; s/ $//' <<<"$reason")
                if [[ -z $reason ]]; then
                    reason="(no reason given)"
                    unexplained=1
                fi
                lines+=("  $name: $reason")
            done < <(awk '
                /<testcase / {
                    name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
                    suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
                    skipped = index($0, "result=\"skipped\"") > 0; reason = ""
                }
                skipped && /<skipped message=/ { inside = 1; next }
                inside && /\]\]>/ { sub(/\]\]>.*/, ""); reason = reason " " $0; inside = 0; next }
                inside { reason = reason " " $0; next }
                skipped && /<\/testcase>|\/>$/ { gsub(/[\t\n ]+/, " ", reason); print suite "." name "\t" reason; skipped = 0 }
            ' "$file")
            continue
            ;;
        *.skipped)
            name=${name%.skipped}
            reason=$(cat "$file")
            ;;
        esac
        reason=$(tr -s '\n\t ' '   ' <<<"$reason" | sed 's/^ //; s/ $//')
        if [[ -z $reason ]]; then
            reason="(no reason given)"
            unexplained=1
        fi
        lines+=("  $name: $reason")
    done < <(find "$results" -type f \( -name '*.xml' -o -name '*.skipped' \) -print0 | LC_ALL=C sort -z)
    if ((${#lines[@]})); then
        printf '\nSkipped, and why:\n'
        printf '%s\n' "${lines[@]}"
    fi
    if ((unexplained)); then
        echo "A test was skipped without saying why." >&2
        exit 1
    fi
    ;;
check)
    log=$1
    skipped=$(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log" | LC_ALL=C sort)
    listed=$(sed -n '/^Skipped, and why:$/,/^$/p' "$log" | sed -nE 's/^  ([^ ]+): .+$/\1/p' | LC_ALL=C sort)
    missing=$(LC_ALL=C comm -23 <(echo "$skipped") <(echo "$listed") | grep . || true)
    if [[ -n $missing ]]; then
        echo "$log: tests skipped without a reason listed:" >&2
        sed 's/^/  /' <<<"$missing" >&2
        exit 1
    fi
    echo "$log: $(grep -c . <<<"$skipped" || true) tests skipped, each with its reason"
    ;;
*)
    echo "usage: skips.sh run FILE COMMAND... | list RESULTS | check LOG" >&2
    exit 2
    ;;
esac
