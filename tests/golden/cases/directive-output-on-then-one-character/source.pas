begin
(*[D-]*) x := 1; (*[D+]*);
y := 2
end.
