program queue;
{$I switches.inc}
var n: integer;
begin
  n := 3; System.Assert(n > 0, 'empty')
end.
