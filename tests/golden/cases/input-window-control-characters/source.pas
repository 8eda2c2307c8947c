program p;
begin (*[R 1,10
]*)
a:=1;bb;
				c:=3 ;dd
end.
