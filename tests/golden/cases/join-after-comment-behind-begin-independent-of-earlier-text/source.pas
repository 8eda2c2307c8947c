{[B+]}
program p;
begin
{ a
                                        b }
vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv := 1;
{ c                                                                      d }
if f then
begin { horz }
x := n div i; { calc x }
y := i;
end
end.
