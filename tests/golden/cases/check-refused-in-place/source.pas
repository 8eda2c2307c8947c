program p;
begin
s := 'one
two'
end.
