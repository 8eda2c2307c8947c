program p;
begin
x := 1; (*[F-]*)
	keep	these	tabs;
(*[F+]*) y := 2
end.
