(*[W 1,20]*)
program p;
procedure abcdefghijkl;
begin
x := 1
end;
begin
x := 2
end.
