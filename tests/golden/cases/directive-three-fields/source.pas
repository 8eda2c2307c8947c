program p; (*[I 2, L 4, G 2]*)
begin
x := alpha + beta + gamma + delta + epsilon + zeta + eta + theta
end.
