begin
begin x end. y
end.
