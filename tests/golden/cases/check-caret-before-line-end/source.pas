program caret;
var c: char;
begin
  c := ^
;
  writeln(ord(c))
end.
