{[W 20,40, I 9]}
program p;
begin
while a do while b do
begin
x;
{ alpha beta gamma delta }
end
end.
