program p;
begin
	x	:=	1;	if	a	then	b
end.
