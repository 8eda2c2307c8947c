program tail;
begin
end. // done
{$ENDIF}

