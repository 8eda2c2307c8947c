program pieces;
var s: string;
begin
s := 'a'^M; if s = 'a'^Mthen s := ^M^J; if s=^M^Jthen s := ''
end.
