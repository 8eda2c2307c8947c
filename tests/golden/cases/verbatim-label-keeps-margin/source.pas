(*[W 5,72]*)
begin
(*[F-]*) a;
10
: b (*[F+]*)
end.
