(*[W 5,60]*)
program p;
var x: integer;
begin
x := alpha + beta + gamma + delta + epsilon + zeta + eta + theta + iota
end.
