program p;
{ [I 6]} {[i 6]} {$R+} {$R+[I 5]}
begin
if x then y
end.
