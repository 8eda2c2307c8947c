(*[R 3,40]*)
|program p;
|begin
|x := 1
z
|
|end.
