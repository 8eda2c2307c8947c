program ctl;
begin
s := 'abc';x:=1 { bell }
end.
