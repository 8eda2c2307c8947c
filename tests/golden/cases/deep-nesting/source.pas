program p;
begin
while c0 do
while c1 do
while c2 do
while c3 do
while c4 do
while c5 do
while c6 do
while c7 do
while c8 do
while c9 do
while c10 do
while c11 do
while c12 do
while c13 do
while c14 do
while c15 do
while c16 do
while c17 do
while c18 do
while c19 do
while c20 do
while c21 do
while c22 do
while c23 do
while c24 do
x := 1
end.
