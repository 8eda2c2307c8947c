program p;
begin
x := 1
