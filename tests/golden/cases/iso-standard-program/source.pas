program iso(input, output);
label 9;
type
  color = (red, green, blue);
  word8 = packed array [1..8] of char;
  shape = record
    case kind: color of
      red: (r: real);
      green: (case wide: boolean of
        true: (w: integer);
        false: ());
      blue: ()
  end;
var
  f: file of integer;
  s: set of color;
  v: array [1..3] of real;
function total(var a: array [lo..hi: integer] of real): real;
var k: integer; t: real;
begin
  t := 0;
  for k := lo to hi do t := t + a[k];
  total := t
end;
procedure leave; begin goto 9 end;
begin
  rewrite(f); f^ := 7; put(f);
  s := [red, blue];
  if green in s then leave;
  writeln(total(v));
  9: writeln('done')
end.
