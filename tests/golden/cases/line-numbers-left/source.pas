program p; (*[N 1,1]*)
var x: integer;
begin
x := 1; x := 2
end.
