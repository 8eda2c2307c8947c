program numbers;
var a: array[0..E32SIZE] of byte;
begin
x := 42div 2; y := a[1..BUFSIZE]; z := 1E5 + 2E-1 + 1.5D3 + 101B;
m := %1010 + &17; &begin := 1; if x>0then y:=1else y:=2
end.
