{ mode: objfpc }
unit vectors;
{$mode objfpc}{$modeswitch advancedrecords}
interface
type
  TVec = record
    x, y: double;
    class operator +(const a, b: TVec): TVec;
    function Length: double;
  end;
  generic TStack<T> = class
    items: array of T;
    procedure Push(const v: T);
  end;
  TIntStack = specialize TStack<integer>;
operator *(const a: TVec; k: double) r: TVec;
implementation
class operator TVec.+(const a, b: TVec): TVec;
begin
  Result.x := a.x + b.x; Result.y := a.y + b.y
end;
function TVec.Length: double;
begin
  Result := sqrt(x * x + y * y)
end;
procedure TStack.Push(const v: T);
begin
  SetLength(items, System.Length(items) + 1);
  items[High(items)] := v
end;
operator *(const a: TVec; k: double) r: TVec;
begin
  r.x := a.x * k; r.y := a.y * k
end;
end.
