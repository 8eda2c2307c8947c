program tail;
begin
end.
{$ENDIF}
