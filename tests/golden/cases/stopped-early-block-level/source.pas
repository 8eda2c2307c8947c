program p;

procedure q;
begin
end;

writeln(1);
begin
end.
