program p;
begin
x := 1; -- this note is much too long for the line, and if it were broken at the margin its tail would be program text
y := 2
end.
