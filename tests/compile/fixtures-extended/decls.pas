{ mode: objfpc }
program decls;
{$mode objfpc}
type
  TPair = record a, b: integer end;
  TCallback = procedure(sender: TObject; code: integer) of object;
  TCompare = function(x, y: pointer): integer; cdecl;
  TName = string[20];
const
  primes: array[0..3] of integer = (2, 3, 5, 7);
  origin: TPair = (a: 0; b: 0);
  grid: array[0..1, 0..1] of byte = ((1, 2), (3, 4));
resourcestring
  hello = 'hello';
threadvar
  depth: integer;
var
  n: longint;
  lo: word absolute n;
  name: TName;
begin
  n := primes[1] + origin.a + grid[1, 0];
  name := hello;
  depth := lo
end.
