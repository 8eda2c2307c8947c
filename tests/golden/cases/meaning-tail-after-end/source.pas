{$IFDEF A}
program tail;
begin
end.
{$ELSE}
program tail2; begin   x :=1 end.
{$ENDIF}

  notes:	kept  as they stand


   
