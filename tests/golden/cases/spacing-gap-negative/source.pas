(*[G 65279]*)
begin
x:=a[i]+f(y); if a then b; y := a- -1
end.
