{$macro on}
program m;
{$define SHOW := writeln('a'); // the first line
  writeln('b')}
begin
  SHOW; writeln('c')
end.
