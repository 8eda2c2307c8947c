{[W 5,72]}
program p;
{ first line
second line
  third, two blanks
        fourth, eight blanks }
begin
end.
