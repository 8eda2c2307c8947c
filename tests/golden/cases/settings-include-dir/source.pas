program queue;
{$I switches.inc}
var n: integer;
begin
  n := 3; Assert(n > 0, 'empty')
end.
