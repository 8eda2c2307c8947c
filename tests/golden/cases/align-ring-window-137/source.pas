program p; (*[A 8]*)
type r = record fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff: integer; g: char end;
begin
end.
