(*[P 1]*)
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
