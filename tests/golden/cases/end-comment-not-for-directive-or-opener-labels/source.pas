program labels;
var s: string; code: integer;
begin
  case code of
    $A1: begin s := 'a'; writeln(s) end;
    2: begin s := 'b'; writeln(s) end
  end;
  case s of
    '(*': begin s := 'c'; writeln(s) end;
    'x': begin s := 'd'; writeln(s) end
  end
end.
