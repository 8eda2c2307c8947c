unit props;
{$mode objfpc}
interface
var
  counter: longint;
function GetCount: longint;
procedure SetCount(v: longint);
property Count: longint read GetCount write SetCount;
type
  t0 = longint;
implementation
function GetCount: longint; begin GetCount := counter; end;
procedure SetCount(v: longint); begin counter := v; end;
end.
