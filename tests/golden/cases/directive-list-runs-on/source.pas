program p; {[I 2} then G 2 * }
begin x := 1 end.
