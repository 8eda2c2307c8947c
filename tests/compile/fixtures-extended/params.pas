{ mode: iso }
program params(output);

function double(x: integer): integer;
begin
  double := 2 * x
end;

procedure apply(function f(x: integer): integer; n: integer);
begin
  writeln(f(n))
end;

procedure show(k: integer);
begin
  writeln(k)
end;

procedure twice(procedure p(k: integer); k: integer);
begin
  p(k);
  p(k)
end;

procedure nest(procedure q(procedure r(k: integer); k: integer));
begin
  q(show, 5)
end;

begin
  apply(double, 3);
  twice(show, 4);
  nest(twice)
end.
