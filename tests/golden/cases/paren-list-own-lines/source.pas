program p;
type colour = (red, orange, yellow, green, blue, indigo, violet, black, white, grey, brown);
begin
end.
