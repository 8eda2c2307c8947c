{[B+]}
begin
end.
