program conditions;
var n: integer;
begin
  n := 1;
  {$IF '}' = '}'} n := n + 2; {'}{$ENDIF}
  {$IF 1 = 0} n := n + 100; {$ELSEIF 'z} n := n + 200; {' <> ''} n := n + 4; {$ENDIF}
  writeln(n)
end.
