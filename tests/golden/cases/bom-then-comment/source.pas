{ first }
program p;
begin
end.
