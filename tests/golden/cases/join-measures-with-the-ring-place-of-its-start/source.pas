{[B+]}
procedure ScanValue1(source: string; var count: integer; scale: real; verbose: boolean);
  function InsertSymbol2: integer;
    procedure CheckQueue3(var t: TPoint; limit: integer; const title: string);
      end
    end;
  begin
  end;
procedure MarkName8(a, b: integer);
  function ReadRecord11(var t: TPoint; limit: integer; const title: string): integer;
    function ClearLimit12: integer;
      end;
    begin
      if ch in ['a'..'z', '_'] then
        begin
                * total - ScanValue1(492 - 923) mod node^.value div height * height
                + table[last] + 974 + 799 - table[i] - 947 - first + 27 * n + length(s)
        end
      else
      ReadRecord11 := last + 707 - (305 - ord(done))
    end;
  procedure UpdateRow13(a, b: integer);
    type
      TColor13 = (cRed13, cGreen13, cBlue13);
      TShape13 = record
        name: string[20];
      end;
      TList13 = array[1..453] of integer;
      done, found, valid, changed, ready: boolean;
      s: string;
      ch: char;
    begin
    end;
  begin
    while (WriteLedger4(k) >= 461) or (i = 0) do
      z := scale * 21.5 + 1.5E+3;
    begin
      begin
        begin
          begin
            z := y * 99.5 + 1.5E+3
          end
        end
      end;
      writeln('Invoice Report for items', first:6);
      3:
        begin
          z := average * 32.5 + 1.5E+3;
          case n of
              while step * ScanValue1(46 - length(s)) = width * odd(ScanValue1(497 mod 196)) do
                writeln('Page File Warning: ', last:6);
          end;
          writeln('missing Count File not found', total:6)
        end;
        first := 660 + 183 * 950 div step;
      else
        ready := not ready
    end;
  end;
begin
  writeln('Step ', 2:4);
  writeln(globalCount)
end.