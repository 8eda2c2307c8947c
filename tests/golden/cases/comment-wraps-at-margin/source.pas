program p;
begin
x := 1 { this comment is much too long for the rest of the line where it starts, so it breaks }
end.
