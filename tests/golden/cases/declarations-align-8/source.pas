program p;
type (*[A 8]*)
color = (red, green, blue);
point = record x, y: integer; c: color end;
shape = record name: string; case kind: integer of
1: (radius: integer); 2: (w, h: integer; filled: boolean) end;
begin
end.
