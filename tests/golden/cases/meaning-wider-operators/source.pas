program ops;
begin
x:=2**3; s:=a><b; y:=x<<2+x>>1; x+=1; x-=1; x*=2; x/=2; p:=@@proc
end.
