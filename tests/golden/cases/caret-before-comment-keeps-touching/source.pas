program carets;
type
  TPos = record a, b: integer end;
  PPos = ^{$ifdef WIDE}TPos{$else}integer{$endif};
  TRing = record
    items: {$ifdef FPC}^{$else}array of {$endif}TPos;
    other: ^{ plain comment }TPos;
    third: ^(* old style *)TPos;
    fourth: ^ {apart} TPos
  end;
var
  p: PPos;
begin
  p := nil;
  if p^{where} = nil then writeln(^M^J)
end.
