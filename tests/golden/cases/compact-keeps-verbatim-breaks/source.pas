{[B+]}
begin
(*[F-]*) begin
x;
y end; (*[F+]*)
z := 1
end.
