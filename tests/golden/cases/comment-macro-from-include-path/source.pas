{[B+]}
program tracing;
{$INCLUDEPATH incdir}
{$I debug.inc}
var x: integer;
begin
  x := 1;
  if x > 0 then
    begin DBG writeln('hidden');
      x := 2; end;
  writeln(x);
end.
