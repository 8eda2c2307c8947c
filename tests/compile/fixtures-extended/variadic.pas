{ mode: macpas }
unit variadic;
interface
function printf( fmt: PChar; ... ): integer; external name 'printf';
procedure log(level:integer;...);cdecl;external;
function twice(x: integer): integer;
implementation
function twice(x: integer): integer;
begin
  twice := 2*x
end;
end.
