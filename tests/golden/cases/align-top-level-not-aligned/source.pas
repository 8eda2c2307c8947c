program p; (*[A 8]*)
type r = record x, y: integer end;
var x, y: integer;
begin
end.
