begin
(*[F-]*) x   :=   1;
  y:=2; (*[F+]*)
z := 3
end.
