program asms;
{$asmmode att}
function get42: longint; assembler; nostackframe;
asm
    movl $42, %eax   { end of story }
  // an end in a comment
end;
procedure nop2;
begin
  asm nop; nop end;
  asm
      nop
    end
end;
begin
  nop2;
  writeln(get42)
end.
