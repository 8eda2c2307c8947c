{[B+]}(*[C+]*)
begin
x := 1
end.
