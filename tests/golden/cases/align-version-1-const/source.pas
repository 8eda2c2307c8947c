program p; (*[A 6]*)
label 1, 2;
const a = 1; bb = 2;
begin
end.
