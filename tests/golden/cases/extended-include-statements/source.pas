  { the body of a loop, brought in with an include directive }
  inc(count);
  if count > 10 then
    begin writeln(count); count := 0 end;
  case count of 1: x := 2; else x := 0 end
