{ mode: objfpc }
program objects;
type
  PPoint = ^TPoint;
  TPoint = object
    x, y: integer;
    constructor Init(ax, ay: integer);
    procedure Show; virtual;
    destructor Done; virtual;
  end;
  TPacked = packed object
    a: byte;
  end;
  IShape = interface
    ['{9C2B1B4E-0E0A-4A4C-8C2F-2E0B2B3A4C5D}']
    function Area: integer;
  end;
constructor TPoint.Init(ax, ay: integer);
begin
  x := ax; y := ay
end;
procedure TPoint.Show;
begin
  writeln(x, ',', y)
end;
destructor TPoint.Done;
begin
end;
var p: TPoint;
begin
  p.Init(1, 2);
  p.Show;
  p.Done
end.
