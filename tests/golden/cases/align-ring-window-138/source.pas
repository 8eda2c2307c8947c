program p; (*[A 8]*)
type r = record ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff: integer; g: char end;
begin
end.
