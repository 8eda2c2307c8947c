program tpcode;
procedure beep; inline($B0/$07/$CD/$29);
begin
  inline($90/$90);
  beep
end.
