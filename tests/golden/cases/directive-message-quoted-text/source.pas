program messages;
var n: integer;
begin
  n := 1;
  (*$MESSAGE 'a *) n := n + 10; (* b'*)
  {$message Warning 'c } n := n + 100; { d'}
  {$MESSAGE hint 'it''s } n := n + 1000; { e'} n := n + 2;
  {$MESSAGE 'f' 'g} n := n + 4; {'}
  {$MESSAGE WARNING
     'h } n := n + 40000; { i'}
  {$MESSAGE FOO 'j} n := n + 8; {'}
  {$NOTE 'k} n := n + 16; {'}
  writeln(n)
end.
