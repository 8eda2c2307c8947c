{[W 1,40, G 0]}
program p;
procedure a_procedure_name_much_longer_than_the_line_is(const s: string; var n: integer);
begin
  n := length(s)
end;
var k: integer;
begin
  a_procedure_name_much_longer_than_the_line_is('x', k);
  writeln(k)
end.
