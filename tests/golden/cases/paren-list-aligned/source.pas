program p; (*[A 4]*)
type colour = (red, orange, yellow, green, blue, indigo, violet, black, white, grey, brown);
begin
end.
