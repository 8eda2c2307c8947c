{ mode: objfpc }
unit global_properties;
{$mode objfpc}
interface
uses sysutils;
var
  counter: longint;
function GetCount: longint;
procedure SetCount(v: longint);
property Count: longint read GetCount write SetCount;
function f0: longint; inline;
property p0: longint read f0;
type
  t0 = longint;
function GetItem(i: longint): longint;
procedure SetItem(i: longint; v: longint);
property Items[i: longint]: longint read GetItem write SetItem;
implementation
function GetSecret: longint; forward;
var
  store: array[0..9] of longint;
property Secret: longint read GetSecret;
function GetSecret: longint; begin GetSecret := store[0]; end;
function GetCount: longint; begin GetCount := counter; end;
procedure SetCount(v: longint); begin counter := v; end;
function f0: longint; begin f0 := Secret + Count; end;
function GetItem(i: longint): longint; begin GetItem := store[i]; end;
procedure SetItem(i: longint; v: longint); begin store[i] := v; end;
begin
  Count := 1;
  Items[2] := p0;
end.
