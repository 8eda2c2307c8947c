(*[R 2,999]*)
begin
x := 1 { first line
second line }; (* one
*) y := 2
end.
