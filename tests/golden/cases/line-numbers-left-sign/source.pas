program p; (*[N 100,10<]*)
begin
x := 1
end.
