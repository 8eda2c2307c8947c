program integ;
function integrate(function f(x: real): real; lo, hi: real; steps: integer): real;
begin
  integrate := f(lo) * (hi - lo) * steps
end;
begin
end.
