program p;
var x: integer;; y: integer;
begin
x := 1;; y := 2;
end.
