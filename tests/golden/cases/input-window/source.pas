(*[R 4,20]*)
10 program p;
20 begin
30 x := 1          junk
40 end.
