program p;
begin
x := 1; -- a note
y := 2
end.
