program p; (*[N 9970,10>]*)
var x: integer;
begin
x := 1; x := 2
end.
