program traced;
{$I debug.inc}
var n: integer;
begin
  n := 2;
  TRACE writeln('n is ', n); n := 7;
  writeln(n)
end.
