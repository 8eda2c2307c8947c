{[B+]}
begin
begin
aa := 1; bb := 2; cc := 3; dd := 4; ee := 5; ff := 6; gg := 7; hh := 8; ii := 9; jj := 10; kk := 11; ll := 12
end
end.
