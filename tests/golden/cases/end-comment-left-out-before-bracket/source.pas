program p;
begin
  x := 1
end.) and more
