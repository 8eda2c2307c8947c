program p;
begin
x := 1;
y := 2
end. this is after the end-of-file mark
