(*[C+]*)
program p;
var x: integer;
begin
x := 1; { dropped }
{$ifdef never} x := 5; {$endif}
(*$R+*) x := x + 1;
{ outer { inner } writeln('still a comment where comments nest'); }
writeln(x)
end.
