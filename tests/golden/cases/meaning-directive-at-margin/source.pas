program dir;
begin
x := first_operand_with_a_long_name + second_long_name {$IFDEF SOME_LONG_NAME}
+ 1 {$ENDIF}
end.
