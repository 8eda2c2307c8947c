program p;
var x: integer;
const c = 1;
begin
end.
