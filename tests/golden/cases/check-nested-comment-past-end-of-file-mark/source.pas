program p;
begin
x := 1
end.
{ notes { old }
' }
