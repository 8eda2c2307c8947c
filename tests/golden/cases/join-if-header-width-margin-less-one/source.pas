(*[W 1,18]*)
begin
if a > 0 then a := 0
end.
