program p;
begin
x := $1F + #HFF + #O17 + #B101 + #13 + 1.5E+3 + 1.5e-6 + 2D0 + 17B + 15C + 12AB;
s := 'It''s' + "say 'hi'"; t := 'ab
cd'
end.
