library l;
begin
end.
