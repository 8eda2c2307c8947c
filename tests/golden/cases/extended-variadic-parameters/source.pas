{$mode macpas}
unit va;
interface
function printf( fmt: PChar; ... ): integer; external name 'printf';
procedure log(level:integer;...);cdecl;external;
implementation
end.
