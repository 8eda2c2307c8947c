program slash; //[I 2] a note that runs on and on past the right margin of the result line
begin
a := b // note
+ c;
d := e
end.
