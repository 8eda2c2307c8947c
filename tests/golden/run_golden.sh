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
#   command     optional: the whole command line, one argument per line, in
#               place of args and the file names; "@WORK@" stands for the
#               scratch directory. Standard input is source.pas; the result
#               is standard output, or the file that `resultfile` names
#   resultfile  optional, with command: the path of the result file
#   tree        optional: what the scratch directory holds before the run,
#               one entry per line: "dir PATH" makes a directory, "copy FILE
#               PATH" copies a file of the case directory to PATH
#   README      one line: what the case shows
#   not-fixed   optional: why the result, formatted again, may differ (line
#               numbers, an input window, verbatim or compressed text); without
#               it a result of status 0 must come out of a second run unchanged
#
# In stderr, "@WORK@" stands for the scratch directory as well.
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
work=$(cd "$work" && pwd -P) || exit 2

# The scratch directory's entries, when the case describes them.
if [ -f "$case_dir/tree" ]; then
    while read -r kind first second || [ -n "$kind" ]; do
        case "$kind" in
            dir) mkdir -p "$work/$first" ;;
            copy) mkdir -p "$(dirname "$work/$second")" && cp "$case_dir/$first" "$work/$second" ;;
            "") ;;
            *) echo "golden $name: tree: unknown entry $kind" >&2; exit 2 ;;
        esac
    done < "$case_dir/tree"
fi

# Extra arguments, or the whole command line, one per line (blank lines ignored).
set --
arguments=$case_dir/args
[ -f "$case_dir/command" ] && arguments=$case_dir/command
if [ -f "$arguments" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in *@WORK@*) line="${line%%@WORK@*}$work${line#*@WORK@}" ;; esac
        [ -n "$line" ] && set -- "$@" "$line"
    done < "$arguments"
fi

# The case's own command line, standard input from $1, the result (standard
# output, or the file that resultfile names) into $2, standard output into $3
# and standard error into $4; the program's status is returned.
run_command() {
    input=$1 output=$2 console_file=$3 errors_file=$4
    shift 4
    if [ -f "$case_dir/resultfile" ]; then
        "$binary" "$@" < "$input" > "$console_file" 2> "$errors_file"
        command_status=$?
        result_path=$(tr -d '\r\n' < "$case_dir/resultfile")
        if [ -f "$result_path" ]; then cp "$result_path" "$output"; else : > "$output"; fi
    else
        "$binary" "$@" < "$input" > "$output" 2> "$errors_file"
        command_status=$?
        : > "$console_file"
    fi
    return "$command_status"
}

# The files the tree made from source.pas, one per line.
tree_sources() {
    [ -f "$case_dir/tree" ] || return 0
    while read -r kind first second || [ -n "$kind" ]; do
        [ "$kind" = copy ] && [ "$first" = source.pas ] && printf '%s\n' "$second"
    done < "$case_dir/tree"
}

cd "$work" || exit 2
if [ -f "$case_dir/command" ]; then
    run_command source.pas result console errors "$@"
    actual_status=$?
elif [ -f "$case_dir/stdio" ]; then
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
    sed "s|@WORK@|$work|g" "$case_dir/stderr" > expected_errors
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
# A case with its own command line runs it again, with the result in the
# place of every copy of the source.
if [ "$failed" = 0 ] && [ "$expected_status" = 0 ] && [ ! -f "$case_dir/not-fixed" ]; then
    cp "$case_dir/expected" again.pas
    if [ -f "$case_dir/command" ]; then
        cp again.pas source.pas
        tree_sources | while IFS= read -r copy; do cp again.pas "$work/$copy"; done
        run_command again.pas again.out again.console again.errors "$@"
        again_status=$?
    else
        "$binary" "$@" -- again.pas again.out > /dev/null 2> again.errors
        again_status=$?
    fi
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
