{ mode: fpc }
program asm_message;
{$asmmode att}
var
  n: longint;
begin
  n := 1;
  asm
    {$MESSAGE 'a } end; n := 5; { b'}
    nop
  end;
  writeln(n)
end.
