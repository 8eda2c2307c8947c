{$macro on}
program colors;
{$define LT := <}
{$define ESC := #27}
var a, b: integer;
begin
  a := 1; b := 2;
  if a LT= b then writeln(ESC'[1m', 'le', ESC'[0m')
end.
