{[B+]}
begin
a := 1; {[D-]} b := 2; {[F+]} c := 3; d := 4
end.
