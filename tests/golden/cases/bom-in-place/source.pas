program p;
begin
end.
