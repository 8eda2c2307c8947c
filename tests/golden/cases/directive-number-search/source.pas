program p;
(*[I AND 2]*)
begin
x := 1
end.
