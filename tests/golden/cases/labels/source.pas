program p;
label 10, 20;
begin
goto 20;
10: x := 1;
while x < 3 do begin 20: x := x + 1; goto 10 end
end.
