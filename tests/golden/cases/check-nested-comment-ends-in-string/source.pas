program nested;
var s: string;
begin
  s := 'a';
  { c1 { c2 } ' } s := s + 'b'; // '
  s := s + 'c';
  writeln(s)
end.
