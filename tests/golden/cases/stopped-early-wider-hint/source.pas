program hint;
type
  TThing = class
    procedure Draw; virtual;
  end;
begin
end.
