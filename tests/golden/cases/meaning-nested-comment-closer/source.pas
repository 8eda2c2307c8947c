program p;
begin
  x := 1; (* outer (* inner *) then more words here to make the line long enough aaaaaaaaaaaaaaaaa *)
  x := 2; (* a (* b *) f(x * ) *)
end.
