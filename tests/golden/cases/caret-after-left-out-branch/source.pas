program eol;
const
  CarriageReturn = #13;
  Separator = {$IFDEF OLDMAC} CarriageReturn {$ELSE} ^M^J {$ENDIF};
begin
  write(Separator)
end.
