program p; { brace }
begin (* star
   two *) x := 1; <* angle *>
-- dash
y := 2 -- to the end
end.
