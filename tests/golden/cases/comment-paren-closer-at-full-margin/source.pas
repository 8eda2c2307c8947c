(*[W 1,20]abcdefghij*)
program p;
begin
x := 1
end.
