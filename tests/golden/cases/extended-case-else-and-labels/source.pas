program cases;
var i, j: integer;
label done;
begin
  case i of
    1: j := 1;
    2, 3: j := 2
  else
    j := 0;
    writeln(i)
  end;
  done: if j > 0 then goto done
end.
