(*[B+]*)
program p;
begin
if n = 1 then
i := 12345 (* Good place for a breakpoint                                  *)
else
i := 67890
end.
