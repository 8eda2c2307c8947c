program ShapeDemo(input, output);
{ A small catalogue of shapes.  The layout of this file is messy on
  purpose: pasindent decides every line break and blank anew. }
label 99;
const MaxShapes = 5; Pi = 3.14159;
      Title = 'Shape catalogue';
type ShapeKind = (circle, rectangle, triangle);
  Shape = record name: string[20]; case kind: ShapeKind of
  circle: (radius: real); rectangle: (width, height: real);
  triangle: (a, b, c: real) end;
  Catalogue = record count: integer;
    items: array [1 .. MaxShapes] of Shape end;
var shapes: Catalogue; i, n: integer; total: real;
    answer: char;

(* gcd is used before its body comes *)
function gcd(x, y: integer): integer; forward;

procedure describe(var s: Shape);
begin with s do begin write(name, ': ');
case kind of circle: writeln('circle of radius ', radius: 0: 2);
rectangle: writeln('rectangle ', width: 0: 2, ' by ', height: 0: 2);
triangle: writeln('triangle with sides ', a: 0: 2, ', ', b: 0: 2,
', ', c: 0: 2) end end end;

function area(s: Shape): real;
var p: real;
begin case s.kind of
circle: area := Pi * sqr(s.radius);
rectangle: area := s.width * s.height;
triangle: begin p := (s.a + s.b + s.c) / 2;
area := sqrt(p * (p - s.a) * (p - s.b) * (p - s.c)) end
end end;

{[B+]}
function gcd;
begin if y = 0 then gcd := x else gcd := gcd(y, x mod y) end;

procedure swap(var x, y: integer);
var t: integer;
begin t := x; x := y; y := t end;
{[B-]}

procedure fill(var cat: Catalogue);
var k: integer;
begin
  cat.count := MaxShapes;
for k := 1 to cat.count do with cat.items[k] do begin
name := 'round'; kind := circle; radius := k end;
     with cat.items[2] do begin name := 'box'; kind := rectangle;
   width := 3; height := 4 end;
   with cat.items[3] do
     begin name := 'wedge'; kind := triangle; a := 3; b := 4; c := 5 end
end;

procedure report(var cat: Catalogue; limit: real);
var k, big, small: integer;
begin big := 0; small := 0;
  for k := cat.count downto 1 do
if area(cat.items[k]) > limit then big := big + 1
    else small := small + 1;
  writeln(big: 0, ' large and ', small: 0, ' small shapes')
end;

<* the main program *>
(*[E 2]*)
begin
fill(shapes); total := 0; i := 1;
while i <= shapes.count do begin
describe(shapes.items[i]);
total := total + area(shapes.items[i]); i := i + 1 end;
if total > 100 then writeln('large') else if total > 10 then
writeln('medium') else writeln('small');
-- ask until the answer is clear
repeat write('Again? '); readln(answer);
if answer = 'n' then goto 99 until (answer = 'y') or eof;
report(shapes, 10.0);
n := 18; i := 12; if n > i then swap(n, i);
writeln('gcd of ', n: 0, ' and ', i: 0, ' is ', gcd(n, i): 0);
99: writeln(Title, ' done')
end.
