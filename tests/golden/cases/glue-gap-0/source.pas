(*[G 0]*)
program p;
type t = array [1 .. 10] of integer;
begin
x := a - -1; y := b - - c
end.
