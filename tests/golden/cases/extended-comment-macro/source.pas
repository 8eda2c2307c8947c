program macros;
{$macro on}
{$define TRACE := //}
var total: integer;
begin
  total := 1;
  TRACE writeln('total is ', total, ' after the first step of a long computation');
  total := total + 1
end.
