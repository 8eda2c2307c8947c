program directives;
{$mode objfpc}
function strlen(p: pchar): longint; cdecl; external 'c' name 'strlen';
function twice(x: integer): integer; inline;
begin
  twice := 2 * x
end;
procedure later(n: integer); forward;
procedure early(n: integer); overload; forward;
procedure early(n: integer);
begin
  if n > 0 then later(n - 1)
end;
procedure later(n: integer);
begin
  early(n)
end;
function fpc_magic: longint; [public, alias: 'FPC_MAGIC']; compilerproc;
begin
  fpc_magic := 42
end;
begin
  early(twice(strlen('ab')))
end.
