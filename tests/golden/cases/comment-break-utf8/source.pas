program p;
begin
x := 1 { été aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaété fin }
end.
