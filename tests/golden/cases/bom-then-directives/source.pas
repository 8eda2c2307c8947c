{[I 2]}
program p;
begin
x := 1
end.
