{[B+]}
program p;
procedure q;
begin
end;
begin
q
end.
