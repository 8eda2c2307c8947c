program trace;
{$macro on}
{$define LOG := //}
var x: integer;
begin
  x := 1;
  LOG writeln('x = ', x); x := 5;
  x := 2; writeln(x)
end.
