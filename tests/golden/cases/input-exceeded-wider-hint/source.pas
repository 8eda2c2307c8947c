program p;
var s: string;
begin
  try
    s := 'a'
  finally
  end
