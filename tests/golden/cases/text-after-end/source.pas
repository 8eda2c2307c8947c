program p;
begin
x := 1
end. this is no program ; begin end.
(* nor this *)
