{ helpers brought in with an include directive }
const
  limit = 10;

function clamp(x: integer): integer;
begin
  if x > limit then clamp := limit else clamp := x
end;

procedure reset(var x: integer);
begin
  x := 0
end;
