{ mode: objfpc }
program caret_before_comment;
{ A caret that a comment touches: in a type the compiler reads a pointer
  and then the comment, directives included. }
{$define WIDE}
type
  TPos = record a, b: integer; end;
  PPos = ^{$ifdef WIDE}TPos{$else}integer{$endif};
  TRing = class
    FItems: {$ifdef FPC}^{$else}array of {$endif}TPos;
    FOther: ^{ plain comment }TPos;
    FThird: ^(* old style *)TPos;
    FFourth: ^// to the line end
      TPos;
  end;
var
  ring: TRing;
  p: ^{$ifdef WIDE}TPos{$else}byte{$endif};
  q: PPos;
  r: TPos;
procedure Show(x: PPos);
begin
  writeln(x^.a, ' ', x^.b);
end;
begin
  r.a := 3; r.b := 4;
  p := @r; q := p;
  Show(q);
  ring := TRing.Create;
  ring.FItems := @r;
  ring.FOther := ring.FItems;
  ring.FThird := ring.FOther;
  ring.FFourth := ring.FThird;
  writeln(ring.FFourth^.a + ring.FItems^.b, ' ', SizeOf(p^));
  ring.Free;
end.
