program p;
procedure q;
begin
if x then begin y end
end;
begin
case x of 1: y end;
begin z end
end.
