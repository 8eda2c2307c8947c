program demo; const max = 10;
procedure show(n: integer); var k: integer;
begin k := n; writeln(k) end;
begin show(max) end.
