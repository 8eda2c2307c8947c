program p;
begin
  s := 'a long text a long text a long text a long text a long text a long text a long text a long text ';
  writeln('xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx', s)
end.
