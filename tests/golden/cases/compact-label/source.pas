{[B+]}
begin
10: if a then b;
while c do 20: d := 1
end.
