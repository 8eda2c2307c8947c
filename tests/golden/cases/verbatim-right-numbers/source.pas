program p; (*[N 10,10>]*)
begin
x := 1; (*[F-]*)
   this line is copied as it stands and it is longer than the right margin of the result
(*[F+]*) y := 2
end.
