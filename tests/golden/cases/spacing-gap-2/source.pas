(*[G 2]*)
begin
x:=a[i]+f(y); x:=-1; if a then b; y := a..b
end.
