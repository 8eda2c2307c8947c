program macro_cmt;
{$MACRO ON}
{$define OLD := (*}
var s: string;
begin
  s := '';
  OLD '*) s := 'x'; (*'*)
  writeln(s)
end.
