program p;
begin
  writeln({$I %LINE%})
end.
