{[B+,S 0]}
begin
if a then b else c; x := 1; repeat y until z
end.
