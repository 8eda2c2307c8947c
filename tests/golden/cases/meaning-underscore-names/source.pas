program under;
var _x, __init: integer;
begin
_x := 1; __init:=_x
end.
