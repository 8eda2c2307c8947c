{ nothing here yet }
(* but comments
   over two lines *)
