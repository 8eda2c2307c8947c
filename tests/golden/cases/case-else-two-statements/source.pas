program p;
begin
case x of 1: a := 1 else b := 1; c := d end
end.
