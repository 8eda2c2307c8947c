program p;
procedure abcdefghijklmnopqrstuvwxy(n: integer);
begin
end;
begin
abcdefghijklmnopqrstuvwxy(1)
end.
