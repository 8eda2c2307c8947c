{ mode: objfpc }
program comment_macro_include;
{$I trace_switch.inc}
var
  count, total: Integer;
begin
  count := 2; total := 0;
  TRACE writeln('count is ', count, ' and total is ', total, ' before the first step of the loop'); count := 7;
  while count > 0 do begin total := total + count; TRACE writeln(total);
    count := count - 1 end;
  writeln(total)
end.
