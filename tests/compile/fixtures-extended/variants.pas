{ mode: iso }
program p;
type t = record
  case a: integer of
    1: (case b: integer of
          1: (x: integer);
          2: (y: integer);
       );
    2: (z: integer)
end;
var v: t;
begin v.z := 1 end.
