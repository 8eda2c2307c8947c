(*[C+]*)
program nest;
begin
  writeln('a');
  { disabled { old } // }
  writeln('real'); // plain, dropped
  writeln('more') // { *)
end.
