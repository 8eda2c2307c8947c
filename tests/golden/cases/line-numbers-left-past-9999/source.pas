program p; (*[N 9998,1]*)
var x: integer;
begin
x := 1; x := 2
end.
