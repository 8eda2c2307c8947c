program p;
var x: integer; { the x }
y: integer {no semicolon before}; z: char;
begin
end.
