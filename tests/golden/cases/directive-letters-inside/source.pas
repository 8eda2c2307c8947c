program p;
(*[I 2 AND L 3]*)
begin
x := 1
end.
