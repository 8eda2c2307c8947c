program again;
{$macro on}
{$ifdef NOTRACE}{$define TRACE := //}{$else}{$define TRACE := }{$endif}
var n: integer;
begin
  n := 2;
  TRACE writeln(n); n := 3;
  writeln(n)
end.
