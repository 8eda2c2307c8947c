unit classes2;
{$mode objfpc}
interface
type
  TNode = class;
  TNodeClass = class of TNode;
  TNode = class(TObject)
  private
    FNext: TNode;
    FCount: integer;
    function GetItem(i: integer): TNode;
  strict protected
    procedure Changed; virtual; abstract;
  public
    constructor Create(n: integer); overload;
    destructor Destroy; override;
    class function Make: TNode; static;
    property Next: TNode read FNext write FNext;
    property Items[i: integer]: TNode read GetItem; default;
  end;
  ENode = class(TObject);
implementation
function TNode.GetItem(i: integer): TNode;
begin
  Result := Self
end;
constructor TNode.Create(n: integer);
begin
  FCount := n
end;
destructor TNode.Destroy;
begin
  inherited Destroy
end;
class function TNode.Make: TNode;
begin
  Result := nil
end;
end.
