(*[L 6]*)
begin
x := alpha + beta + gamma + delta + epsilon + zeta + eta + theta + iota + kappa
end.
