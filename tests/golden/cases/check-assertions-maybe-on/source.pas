program maybe;
{$IFDEF DEBUG} {$C+} {$ENDIF}
var n: integer;
begin
  n := 3; Assert(n > 0)
end.
