(*[G 0]*)
program p;
begin
x := #13e - 1; y := 'a'#7d + 2
end.
