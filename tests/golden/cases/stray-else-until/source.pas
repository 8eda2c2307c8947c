begin
a else b; c until d
end.
