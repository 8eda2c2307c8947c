{[B+]}
begin
a := 1; {[D-]} b := 2; {[D+]} c := 3
end.
