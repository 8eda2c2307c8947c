program p;
var a: integer;
procedure q;
begin
end;
var b: integer;
const c = 2;
function f: integer;
begin
f := c
end;
begin
q
end.
