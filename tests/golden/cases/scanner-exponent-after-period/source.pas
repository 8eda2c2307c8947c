program p;
begin
x := 1.E5; x := 2.e-3 + 3.D0; y := a[1..E5]
end.
