{ mode: objfpc }
unit parts;
interface
uses sysutils;
procedure Note(const s: string);
implementation
uses classes;
var log: TStringList;
procedure Note(const s: string);
begin
  log.Add(s)
end;
initialization
  log := TStringList.Create;
  Note('start')
finalization
  log.Free
end.
