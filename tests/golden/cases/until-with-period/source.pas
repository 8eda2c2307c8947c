program p;
begin
repeat a := 1 until p.x > 10;
b := 2
end.
