program p;
begin
x := 1
end;
x := 2
