program ordered;
{$INCLUDEPATH 'one'; two}
{$I Outer}
var x: integer;
begin
  x := 1;
  SKIP writeln('hidden'); x := 3;
  x := x + 1;
  writeln(x)
end.
