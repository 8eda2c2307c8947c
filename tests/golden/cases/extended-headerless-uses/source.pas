uses sysutils;
var s: string;
begin
  s := IntToStr(42);
  writeln(s)
end.
