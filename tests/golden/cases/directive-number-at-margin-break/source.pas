(*[W 1,20, xxxx W 1,70]*)
begin
x := alpha + beta + gamma + delta
end.
