#!/bin/sh
# Runs one golden case through the real binary and compares what it produced
# with what the case directory says it must produce.
#
#   run_golden.sh PASINDENT CASE_DIR
#
# A case directory holds:
#   source.pas  the input, bytes exact
#   args        optional: extra arguments, one per line, put before "--"
#   expected    the exact bytes of the result
#   status      the exit status, a number
#   stderr      optional: the exact text on standard error; without this file
#               standard error must stay empty
#   stdio       optional marker: the source comes on standard input and the
#               result goes to standard output (no file names at all)
#   dash        optional marker: as stdio, but both streams named by "-"
#   inplace     optional marker: source and result name the same file; the
#               result is that file's content after the run
#   README      one line: what the case shows
#   not-fixed   optional: why the result, formatted again, may differ (line
#               numbers, an input window, verbatim or compressed text); without
#               it a result of status 0 must come out of a second run unchanged
#
# Expected files are written by hand; nothing here ever writes into a case.

set -u

binary=$1
case_dir=$2
# The run happens in a scratch directory: make both paths absolute first.
case "$binary" in
    /*) ;;
    */*) binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary") ;;
esac
case_dir=$(cd "$case_dir" && pwd) || exit 2
name=$(basename "$case_dir")

for f in source.pas expected status; do
    if [ ! -f "$case_dir/$f" ]; then
        echo "golden $name: missing $f" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/golden.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT INT TERM

cp "$case_dir/source.pas" "$work/source.pas"

# Extra arguments, one per line (blank lines ignored).
set --
if [ -f "$case_dir/args" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        [ -n "$line" ] && set -- "$@" "$line"
    done < "$case_dir/args"
fi

cd "$work" || exit 2
if [ -f "$case_dir/stdio" ]; then
    "$binary" "$@" < source.pas > result 2> errors
    actual_status=$?
    : > console
elif [ -f "$case_dir/dash" ]; then
    "$binary" "$@" -- - - < source.pas > result 2> errors
    actual_status=$?
    : > console
elif [ -f "$case_dir/inplace" ]; then
    "$binary" "$@" -- source.pas source.pas > console 2> errors
    actual_status=$?
    cp source.pas result
else
    "$binary" "$@" -- source.pas result > console 2> errors
    actual_status=$?
    [ -f result ] || : > result
fi

failed=0

# Shows a difference with every blank, tabulator and line end visible.
show_diff() {
    cat -A "$1" > "$work/shown.expected"
    cat -A "$2" > "$work/shown.actual"
    diff -u --label "expected $3" --label "actual $3" \
        "$work/shown.expected" "$work/shown.actual"
}

if ! cmp -s "$case_dir/expected" result; then
    echo "golden $name: the result differs (cat -A view, \$ = LF, ^M = CR):"
    show_diff "$case_dir/expected" result result
    failed=1
fi

expected_status=$(tr -d ' \r\n' < "$case_dir/status")
if [ "$actual_status" != "$expected_status" ]; then
    echo "golden $name: exit status $actual_status, expected $expected_status"
    failed=1
fi

if [ -f "$case_dir/stderr" ]; then
    cp "$case_dir/stderr" expected_errors
else
    : > expected_errors
fi
if ! cmp -s expected_errors errors; then
    echo "golden $name: standard error differs:"
    show_diff expected_errors errors stderr
    failed=1
fi

if [ -s console ]; then
    echo "golden $name: unexpected output on standard output:"
    cat -A console
    failed=1
fi

# A result of status 0 is a fixed point: formatting it again, with the same
# arguments, gives the same bytes.
if [ "$failed" = 0 ] && [ "$expected_status" = 0 ] && [ ! -f "$case_dir/not-fixed" ]; then
    cp "$case_dir/expected" again.pas
    "$binary" "$@" -- again.pas again.out > /dev/null 2> again.errors
    again_status=$?
    if [ "$again_status" != 0 ] || ! cmp -s again.pas again.out; then
        echo "golden $name: formatting the result again changes it (status $again_status):"
        [ -f again.out ] && show_diff again.pas again.out "second run"
        failed=1
    fi
fi

if [ "$failed" = 0 ]; then
    echo "golden $name: ok"
fi
exit "$failed"
