(*[W 10,19]*)
program p;
begin
while a do if b then c := d + e
end.
