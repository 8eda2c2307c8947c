program p;
{$macro on}
var x: integer;
begin
  x := 1; //[C+] compressed from here on
  {$define twice :=
    x := x * 2; // the comment ends at this line end
    x := x * 2}
  twice;
  { dropped }
  writeln(x)
end.
