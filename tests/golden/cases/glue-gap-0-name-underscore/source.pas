(*[G 0]*)
begin
x := a _b; y := 2E - 1; z := count _
end.
