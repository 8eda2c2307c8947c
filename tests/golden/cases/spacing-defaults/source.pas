program s;
type r = 1..10; q = a..b;
begin
x:=a[i]+f(y); x:=-1; if a then b
end.
