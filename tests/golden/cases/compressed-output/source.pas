(*[C+]*)
program p;
var x: integer;
begin
x := 1; { dropped } (*[C-]*) if x > 0 then x := 2; while x < 100 do x := x * 2 + 1; writeln(x)
end.
