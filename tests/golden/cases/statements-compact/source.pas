{[B+]}begin if a > b then max := a else max := b; if a > 0 then a := 0;
while a < 10 do begin a := a + 1; b := b - 1 end;
case a of 1: b := 0; 2, 3: begin b := 1 end end;
repeat a := a - 1 until a = 0 end.
