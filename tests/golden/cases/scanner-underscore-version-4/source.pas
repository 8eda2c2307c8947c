program p;
begin
x := a_b + _c; Procedures := ImplementationPart
end.
