program p;
type v = record case tag: boolean of true: (x, y: real; z: integer; w: char); false: () end;
begin
end.
