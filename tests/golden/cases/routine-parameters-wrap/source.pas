program p;
procedure draw(x, y: integer; var canvas: picture; colour, background: shade; thick: boolean);
begin
end;
begin
end.
