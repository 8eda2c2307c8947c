(*[W 10,50, L 8, I 20]*)
program p;
begin
if a then begin
if b then begin
x := 1
end
end
end.
