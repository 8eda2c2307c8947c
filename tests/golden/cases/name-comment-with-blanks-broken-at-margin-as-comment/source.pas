{[W 1,40, I 8]}
program p;
begin
case s of
'Microsoft SQL Server': begin x end
end
end.
