program p;
procedure q; forward;
procedure q;
begin
end;
begin
q
end.
