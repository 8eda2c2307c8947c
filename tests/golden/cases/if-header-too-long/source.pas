program p;
begin
if alpha + beta + gamma + delta + epsilon + zeta + eta > omega1234 then x := 1;
if alpha + beta + gamma + delta + epsilon + zeta + eta > omega then x := 1
end.
