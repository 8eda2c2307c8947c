program carets;
var c: char;
begin
c := ^^; if c = ^^then c := ^(; if c=^*then c:=^M
end.
