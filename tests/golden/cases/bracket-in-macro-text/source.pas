{$macro on}
program ansi;
{$define CSI := #27'['}
var x: integer;
begin x := 1;    x := x + 1; writeln(CSI'0m', x) end.
