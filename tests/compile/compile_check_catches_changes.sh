#!/usr/bin/env bash
# compile-check must see every way a formatter can go wrong, and nothing else:
# it is run on four small files of its own with stand-in formatters that copy,
# re-indent, change a constant, break the syntax, grow on every pass, refuse or
# crash, and its status and report must say so. Skipped (77) without fpc.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
command -v fpc >/dev/null || { echo "fpc is not installed; skipped"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/compile-check-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/fixtures" "$scratch/formatters"

# A program in the default mode, a unit without code whose constants live only
# in its unit file, and a program that compiles only in the mode it names.
cat >"$scratch/fixtures/judged.pas" <<'EOF'
program judged;
const
  Limit = 8;
begin
  WriteLn('it''s ', Limit)
end.
EOF
cat >"$scratch/fixtures/judgedunit.pas" <<'EOF'
unit judgedunit;
interface
const
  Name = 'abc';
  Limit = 8;
implementation
end.
EOF
cat >"$scratch/fixtures/judgedmode.pas" <<'EOF'
{ mode: objfpc }
program judgedmode;
function Twice(N: Integer): Integer;
begin
  Result := 2 * N
end;
begin
  WriteLn(Twice(4))
end.
EOF

# A program with assertions on: moving its lines changes only the line
# numbers compiled into the assertions.
cat >"$scratch/fixtures/judgedassert.pas" <<'EOF'
{$ASSERTIONS ON}
program judgedassert;
var
  Count: Integer;
begin
  Count := 3;
  Assert(Count > 0)
end.
EOF

# formatter NAME BODY : a stand-in formatter taking "... --stdin-name NAME",
# the source on standard input and the result on standard output; BODY reads
# "$src" and writes "$dst".
formatter() {
    printf '#!/usr/bin/env bash\nsrc=/dev/stdin dst=/dev/stdout\n%s\n' \
        "$2" >"$scratch/formatters/$1"
    chmod +x "$scratch/formatters/$1"
}
formatter copies 'cp "$src" "$dst"'
formatter reindents 'sed "/^ *$/d; s/^ *//; s/^\(Limit\|Name\|Result\|WriteLn\)/    \1/; s/^begin$/\nbegin/" "$src" >"$dst"'
formatter changes 'sed "s/8/9/; s/abc/abd/" "$src" >"$dst"'
formatter breaks 'sed "s/^end\.$/end/" "$src" >"$dst"'
formatter grows '{ cat "$src"; echo; } >"$dst"'
formatter refuses 'exit 1'
formatter crashes 'kill -SEGV $$'

# name | status | lines the report must hold, separated by ";"
cases='copies|0|fixtures: listed 4, formatted 4, refused 0, pasindent faults 0, compiled before 4, do not compile as they stand 0, same 4, same but for the line numbers of assertions 0, different 0, no longer compile 0, not fixed points 0
reindents|0|same 3, same but for the line numbers of assertions 1, different 0, no longer compile 0, not fixed points 0;  same but for the line numbers of assertions: judgedassert.pas
changes|1|same 2, same but for the line numbers of assertions 0, different 2;  different: judged.pas;  different: judgedunit.pas
breaks|1|no longer compile 4;  no longer compiles: judged.pas judged.pas(;  no longer compiles: judgedmode.pas
grows|1|same 4, same but for the line numbers of assertions 0, different 0, no longer compile 0, not fixed points 4;  not a fixed point: judgedunit.pas
refuses|0|listed 4, formatted 0, refused 4, pasindent faults 0
crashes|1|pasindent faults 4;  pasindent fault: judged.pas status 139'

failures=0
while IFS='|' read -r name status wanted; do
    report=$(COMPILE_CHECK_GROUPS=fixtures COMPILE_CHECK_FIXTURES=$scratch/fixtures \
        PASINDENT_JOBS=2 bash "$here/compile-check" "$scratch/formatters/$name" 2>/dev/null)
    got=$?
    problem=
    [ "$got" -eq "$status" ] || problem="status $got, not $status"
    IFS=';' read -ra lines <<<"$wanted"
    for line in "${lines[@]}"; do
        grep -qF -- "$line" <<<"$report" || problem="${problem:+$problem; }no line with \"$line\""
    done
    if [ -n "$problem" ]; then
        echo "$name: $problem"
        printf '%s\n' "$report" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
done <<<"$cases"
[ "$failures" -eq 0 ] && echo "compile-check told every stand-in formatter apart"
