{ mode: objfpc }
program tries;
{$mode objfpc}
uses sysutils;
procedure check(n: integer);
begin
  if n < 0 then raise Exception.Create('negative')
end;
var f: text;
begin
  try
    check(-1)
  except
    on E: EConvertError do writeln('convert');
    on E: Exception do begin writeln(E.Message); check(1) end
  else
    raise
  end;
  assign(f, 'x');
  try
    try
      check(2);
    finally
      writeln('done')
    end
  except
  end
end.
