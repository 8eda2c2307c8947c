{ A control character after a name that conditional compilation leaves out:
  the compiler reads ^M^J as one constant. }
program control_characters_in_branches;
const
  CarriageReturn = #13;
  Separator = {$IFDEF OLDMAC} CarriageReturn {$ELSE} ^M^J {$ENDIF};
  Tagged = {$IFDEF OLDMAC} CarriageReturn {$ELSE} ^M'end'#10 {$ENDIF};
begin
  write(Separator, Tagged)
end.
