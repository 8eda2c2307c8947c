(*[P 200]*)
program p;
procedure a;
begin
end;
procedure b;
begin
end;
begin
a
end.
