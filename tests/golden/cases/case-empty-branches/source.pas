program p;
begin
case x of 1: ; 2: y := 1; 3: end
end.
