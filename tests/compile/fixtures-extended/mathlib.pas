{ mode: fpc }
library mathlib;
function add(a, b: longint): longint; cdecl;
begin
  add := a + b
end;
exports
  add name 'add', add name 'plus';
begin
end.
