{$ASSERTIONS ON}
program p;
var n: integer;
begin
  n := 3;
  Assert(n > 0)
end.
