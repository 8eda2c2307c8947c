{$C+}{$C-}
program p;
begin
  Assert(true)
end.
