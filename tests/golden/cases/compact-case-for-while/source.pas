{[B+]}
begin
case x of 1: y := 1; 2: begin y := 2; z := 3 end; 3: for i := 1 to 10 do with r do a := i end;
while a do if b then c
end.
