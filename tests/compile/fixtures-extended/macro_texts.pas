{ mode: objfpc }
{ Macros whose text the compiler reads into what touches them, and a
  directive list look-alike inside a macro's text. }
program macro_texts;
{$macro on}
{$define LT := <}
{$define ESC := #27}
{$define CSI := #27'['}
{$define PROMPT := '> '}
var
  a, b: Integer;
  s: string;
begin
  a := 1; b := 2;
  if a LT= b then s := ESC'[1m'+'le'+ESC'[0m';
  s := s + CSI'0m'; writeln(PROMPT^I'done', Length(s))
end.
