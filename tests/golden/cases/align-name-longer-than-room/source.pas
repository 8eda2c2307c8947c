program p; (*[A 2]*)
type r = record abcdefgh: integer;
abcdefghijklmnopqrstuvwxyzabcd: averyveryverylongtypenamethatrunsonandon;
b: real end;
begin
end.
