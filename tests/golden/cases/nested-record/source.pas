program p;
type r = record a: integer; s: record b: integer; c: char end; d: real end;
begin
end.
