program p;
begin
begin y end {inner};
x := 1
end (* done *).
