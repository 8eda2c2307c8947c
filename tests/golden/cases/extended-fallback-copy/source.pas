program fallback;
procedure q;
  procedure inner;
  begin
  end;
  {$ifdef never}
  some text  (with; brackets, and end
         inside them);
  {$endif}
begin
  inner
end;
begin
  q
end.
