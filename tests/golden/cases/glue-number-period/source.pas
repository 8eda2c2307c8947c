program p;
begin
x := a(.1 .); y := b(.i.)
end.
