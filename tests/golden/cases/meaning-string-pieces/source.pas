program strings;
const crlf = #13#10; esc = #27#24; del = #$7F;
begin
s := 'x'#0; t := ^M^J; u := 'a'^M'b'; v := 'abc' + #9'def'#9;
w := 'It''s'#13#10'done'
end.
