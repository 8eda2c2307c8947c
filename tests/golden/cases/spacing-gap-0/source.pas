(*[G 0]*)
begin
x:=a[i]+f(y); x:=-1; if a then b; x := a - -1; y := a..b
end.
