program p; (*[A 8]*)
type r = record ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff: integer; g: char end;
begin
end.
