(*[I 61]*)
begin
while a do while b do x := 1
end.
