begin
while a do while b do while c do while d do while e do while f do while g do while h do
begin {[W 1,20] x } end
end.
