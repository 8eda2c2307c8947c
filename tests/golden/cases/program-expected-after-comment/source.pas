{ a comment first }
x := 1.
